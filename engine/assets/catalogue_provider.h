// Serves a content directory described by its catalog.json: loads read the entry's file and hand its
// bytes to the loader registered for the entry's type. The files are local, so nothing is due for
// download and a cache clear has nothing to remove; a remote downloader plugs in behind the same queries.
#pragma once

#include <filesystem>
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

 protected:
  std::shared_ptr<AsyncOperation> StartLoad(const std::string& key, std::type_index type) override;

 private:
  // Local content is always at hand; a downloader would answer from its cache here.
  bool IsDownloaded(const CatalogueEntry& entry) const { return true; }
  void Load(AsyncOperation& operation, std::type_index type);
  Result<std::vector<unsigned char>> ReadEntryFile(const CatalogueEntry& entry) const;

  std::filesystem::path directory_;
  ContentCatalogue catalogue_;
  std::map<std::string, AssetLoader> loaders_;
};

}  // namespace engine
