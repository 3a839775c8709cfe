// The asset provider of objects already in memory, for a run that has its assets at hand (the play
// command serves the song of a chart file this way). Each key is added with its object; a load
// finishes at the next drain of the main-thread queue, and a key never added fails. Nothing is
// downloaded, so every download size is 0 and every cache clear succeeds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/any_asset.h"
#include "engine/assets/asset_provider.h"

namespace engine {

class MemoryAssetProvider : public AssetProvider {
 public:
  // Replaces what the key held; loads already started keep the object they began with. `typeName`
  // names the object's asset type in the error of a load that asks for another type.
  template <class T>
  void Add(const std::string& key, std::shared_ptr<T> object, std::string typeName = "object") {
    assets_[key] = Entry{AnyAsset::Of(std::move(object)), std::move(typeName)};
  }

  AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) override;
  AsyncHandle<bool> ClearDependencyCache(const std::string& key) override;

 protected:
  std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index type) override;

 private:
  struct Entry {
    AnyAsset asset;
    std::string typeName;
  };

  std::map<std::string, Entry> assets_;
};

}  // namespace engine
