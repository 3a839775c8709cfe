// Serves content downloaded from a resource address: the catalogue ("catalog.json", with its SHA-256
// in "catalog.hash" beside it) and every file it lists, under that address by the entry's `file`.
// Files are streamed into the content cache on disk (ContentCache), checked against the catalogue's
// size and SHA-256 before use, and read from there by the loads; a load of a file that is not cached
// yet downloads it first, and a cached file that fails its check is fetched again. The catalogue in use
// is the one taken last, kept in the cache; the update check compares its hash with the remote one.
//
// Each distinct file downloads once at a time, whoever asks (a load, a group download); up to
// `parallelDownloads` run together. Every URL passes the internal-id hook before it is fetched.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/cache_download.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/assets/content_cache.h"

namespace engine {

struct RemoteContentSettings {
  // The address the catalogue and the files are under; a missing final "/" is added.
  std::string resourceUrl;
  std::filesystem::path cacheDirectory;
  int parallelDownloads = 4;
};

class RemoteContentProvider : public CatalogueProvider {
 public:
  // The one catalogue this provider updates, as CheckForCatalogueUpdates names it.
  static constexpr const char* kCatalogueId = "catalog";
  static constexpr const char* kCatalogueHashFile = "catalog.hash";
  // A catalogue (or its hash) larger than this is refused rather than held in memory.
  static constexpr std::size_t kMaxCatalogueBytes = 32 * 1024 * 1024;

  // Opens the cache with the catalogue taken last; without one (a first start) the catalogue is
  // empty until an update. A cached catalogue that cannot be read is set aside with a warning.
  static Result<std::unique_ptr<RemoteContentProvider>> Open(RemoteContentSettings settings);

  RemoteContentProvider(RemoteContentSettings settings, ContentCache cache, ContentCatalogue catalogue,
                        std::string catalogueHash);
  ~RemoteContentProvider() override;

  AsyncHandle<std::vector<std::string>> CheckForCatalogueUpdates() override;
  AsyncHandle<bool> UpdateCatalogues(const std::vector<std::string>& catalogueIds) override;
  // The bytes still to fetch for the distinct files of a key or group (a cut-off download counts
  // what it still needs).
  AsyncHandle<std::int64_t> GetDownloadSize(const std::string& keyOrGroup) override;
  AsyncHandle<bool> DownloadDependencies(const std::string& keyOrGroup) override;
  // Removes the cached files of a key's entries.
  AsyncHandle<bool> ClearDependencyCache(const std::string& key) override;

  // The SHA-256 of the catalogue in use; empty before the first update.
  const std::string& catalogueHash() const { return catalogueHash_; }
  const ContentCache& cache() const { return cache_; }

 protected:
  void FetchBytes(const CatalogueEntry& entry, BytesReady ready) override;

 private:
  using FileDone = std::function<void(const Result<void>&)>;
  using FileProgress = std::function<void(std::int64_t change)>;
  struct Pending {
    CacheFile file;
    std::unique_ptr<CacheDownload> download;  // none while it waits for a slot
    std::vector<FileDone> waiters;
    std::vector<FileProgress> watchers;
  };

  // The distinct files the entries of a key or group need, in catalogue order; an entry without a
  // SHA-256 cannot be downloaded.
  Result<std::vector<CacheFile>> FilesOf(const std::vector<const CatalogueEntry*>& entries) const;
  Result<CacheFile> FileOf(const CatalogueEntry& entry) const;
  std::string UrlOf(const std::string& relative) const;
  // Gets one file into the cache, joining a download of it under way.
  void Fetch(const CacheFile& file, FileDone done, FileProgress progress = nullptr);
  void StartWaiting();
  void Fetched(const std::string& sha256, const Result<void>& result);
  // A small text under the resource address, whole in memory.
  void FetchText(const std::string& relative, std::function<void(Result<std::string>)> done);

  RemoteContentSettings settings_;
  ContentCache cache_;
  std::string catalogueHash_;
  std::map<std::string, Pending> pending_;  // by SHA-256
  std::deque<std::string> waiting_;         // digests waiting for a download slot
  int running_ = 0;
};

}  // namespace engine
