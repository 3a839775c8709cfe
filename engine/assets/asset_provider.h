// The platform's keyed asset system as the game sees it: loads by key with a handle, the update check
// and update of the downloadable catalogues, download-size queries and dependency downloads with their
// progress, clearing of a key's downloaded dependency cache, and a hook that rewrites internal ids.
// Every completion arrives through the main-thread queue, never inside the call that started it, even
// when the result is known at once (a missing key, an asset already at hand).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset_handle.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/async_handle.h"
#include "engine/assets/async_operation.h"

namespace engine {

// Rewrites the internal id of a location (a catalogue entry's file) just before it is read.
using InternalIdTransform = std::function<std::string(const std::string& internalId)>;

// A key can be looked up: non-empty, without '/', '\\', ".." or NUL. Other keys are never found.
bool IsValidAssetKey(std::string_view key);

class AssetProvider {
 public:
  AssetProvider();
  virtual ~AssetProvider();
  AssetProvider(const AssetProvider&) = delete;
  AssetProvider& operator=(const AssetProvider&) = delete;

  // Starts the load of `key` as a T. A key that is not found, or whose asset is not a T, loads as failed.
  template <class T>
  AssetHandle<T> LoadAsset(const std::string& key) {
    return AssetHandle<T>(StartLoad(key, std::type_index(typeid(T))));
  }

  // Bytes still to download before every entry of a key or of a group can load; 0 when all are
  // cached. A name that is neither a key nor a group fails. Needs no release.
  virtual AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) = 0;
  // Clears the downloaded dependency cache of a key, so that its next load downloads again. Its
  // result is true when it succeeded. Needs no release.
  virtual AsyncHandle<bool> ClearDependencyCache(const std::string& key) = 0;

  // The ids of the catalogues whose remote copy differs from the one this provider holds; none for
  // content that is not downloaded. Needs no release.
  virtual AsyncHandle<std::vector<std::string>> CheckForCatalogueUpdates();
  // Takes the remote copies of these catalogues; true once they are in use. Needs no release.
  virtual AsyncHandle<bool> UpdateCatalogues(const std::vector<std::string>& catalogueIds);
  // Downloads every file that the entries of a key or a group need; while it runs, its download
  // status tells the bytes held of those needed. True when all are at hand; content that is not
  // downloaded has nothing to fetch. Needs no release.
  virtual AsyncHandle<bool> DownloadDependencies(const std::string& keyOrGroup);

  // Installs the hook (replacing an earlier one); an empty hook leaves internal ids as they are.
  void SetInternalIdTransform(InternalIdTransform transform) { internalIdTransform_ = std::move(transform); }
  std::string TransformInternalId(const std::string& internalId) const;

 protected:
  virtual std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index type) = 0;

  // Runs `work` from the main-thread queue at its next drain. When this provider is gone by then, the
  // operation fails instead, so that no waiter waits forever.
  void PostWork(std::shared_ptr<AsyncOperation> operation, std::function<void(AsyncOperation&)> work);
  // Finishes a load with a loader's result, failing it when the object is not of the requested type.
  static void FinishLoad(AsyncOperation& operation, Result<AnyAsset> result, std::type_index requested,
                         std::string_view typeName);
  // Expires when this provider is destroyed; callbacks that outlive it test it first.
  std::weak_ptr<bool> AliveToken() const { return alive_; }

 private:
  InternalIdTransform internalIdTransform_;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
