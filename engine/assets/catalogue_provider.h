// Serves a content directory described by its catalog.json: loads read the entry's file and hand its
// bytes to the loader registered for the entry's type. The files are local, so nothing is due for
// download and a cache clear has nothing to remove; RemoteContentProvider fetches the bytes from a
// resource address instead, behind the same queries.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/asset_provider.h"
#include "engine/assets/content_catalogue.h"
#include "engine/core/result.h"

namespace engine {

class CatalogueProvider : public AssetProvider {
 public:
  static constexpr const char* kCatalogueFile = "catalog.json";

  // Reads `directory`/catalog.json; the error names the file and what is wrong with it. Rejected
  // entries are logged once here.
  static Result<std::unique_ptr<CatalogueProvider>> Open(const std::filesystem::path& directory);

  // The loaders of "text", "sprite", "cueSheet" and "video" are registered from the start.
  CatalogueProvider(std::filesystem::path directory, ContentCatalogue catalogue);

  // Registers (or replaces) the loader of an asset type name.
  void RegisterLoader(const std::string& type, AssetLoader loader);

  const ContentCatalogue& catalogue() const { return catalogue_; }
  const std::filesystem::path& directory() const { return directory_; }

  AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) override;
  AsyncHandle<bool> ClearDependencyCache(const std::string& key) override;
  // Nothing to fetch; a name that is neither a key nor a group fails.
  AsyncHandle<bool> DownloadDependencies(const std::string& keyOrGroup) override;

 protected:
  using BytesReady = std::function<void(Result<std::vector<unsigned char>>)>;

  std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index type) override;
  // Gets the bytes of an entry that names a file and hands them to `ready`, at once or from later
  // main-thread work. Local content reads the file in the directory.
  virtual void FetchBytes(const CatalogueEntry& entry, BytesReady ready);
  // Lookups use `catalogue` from now on; loads under way keep the entry they started with.
  void ReplaceCatalogue(ContentCatalogue catalogue) { catalogue_ = std::move(catalogue); }

 private:
  void Load(AsyncOperation& operation, std::type_index type);
  static void Decode(AsyncOperation& operation, const CatalogueEntry& entry, const AssetLoader& loader,
                     std::vector<unsigned char> bytes, std::type_index type);
  Result<std::vector<unsigned char>> ReadEntryFile(const CatalogueEntry& entry) const;

  std::filesystem::path directory_;
  ContentCatalogue catalogue_;
  std::map<std::string, AssetLoader> loaders_;
};

}  // namespace engine
