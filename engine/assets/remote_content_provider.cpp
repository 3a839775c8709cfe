/*
 * Keeps a catalogue and its files in step with a server through a disk cache. Open starts from the
 * cached catalogue; an update fetches the remote hash, then the catalogue, and swaps it in once
 * the two agree. Loads and group downloads meet in Fetch, which joins requests for one digest in
 * `pending_` and queues new digests in `waiting_`; StartWaiting fills the free slots, and Fetched
 * answers the waiters and starts the next in line. These members are changed without a lock, so
 * the code relies on running on one thread. Replies to requests check an alive token before they
 * use the provider.
 */
#include "engine/assets/remote_content_provider.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/crypto/sha256.h"

namespace engine {

namespace {

constexpr const char* kEmptyCatalogue = R"({"entries": []})";

std::string WithSlash(std::string url) {
  // The empty test comes first because `back()` on an empty string is undefined.
  if (url.empty() || url.back() != '/') url.push_back('/');
  return url;
}

// Percent-encodes every byte but the unreserved ones and the path's own slashes.
std::string EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte is unsigned so that values from 0x80 up stay within what `isalnum` accepts and the
  // shift below gives an index of 0 to 15. A space, 0x20, comes out as `%20`.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// Lets a hash file that ends in a line break still compare as a bare digest. A text of blanks
// alone returns early, since `substr` from npos would throw.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A catalogue can parse and still carry refused entries; they are logged here and do not keep the
// catalogue from being used.
void LogRejected(const ContentCatalogue& catalogue) {
  for (const auto& [key, reason] : catalogue.rejected()) {
    Log::Error("Content catalogue entry `" + key + "` is rejected: " + reason);
  }
}

}  // namespace

// Fails only when the cache cannot be opened. Without a usable catalogue the hash stays empty, so
// the next update check finds a difference and names the catalogue for update.
Result<std::unique_ptr<RemoteContentProvider>> RemoteContentProvider::Open(RemoteContentSettings settings) {
  auto cache = ContentCache::Open(settings.cacheDirectory);
  if (!cache) return Error(cache.error());
  std::string hash;
  Result<ContentCatalogue> catalogue = ContentCatalogue::Parse(kEmptyCatalogue);
  if (std::optional<std::string> text = cache->ReadCatalogue()) {
    if (Result<ContentCatalogue> cached = ContentCatalogue::Parse(*text); cached) {
      catalogue = std::move(cached);
      // Taken over the exact bytes stored by the last update, so an unchanged remote catalogue
      // still matches after a restart.
      hash = Sha256::HexOf(AsBytes(*text));
      LogRejected(*catalogue);
    } else {
      Log::Warning("The cached content catalogue is malformed (" + cached.error() +
                   "); it is taken again at the next update");
    }
  }
  return std::make_unique<RemoteContentProvider>(std::move(settings), std::move(cache).value(),
                                                 std::move(catalogue).value(), std::move(hash));
}

// Bases are initialised before members, so `cache.root()` is read while `cache` still holds its
// value; `cache_` takes it over afterwards.
RemoteContentProvider::RemoteContentProvider(RemoteContentSettings settings, ContentCache cache,
                                             ContentCatalogue catalogue, std::string catalogueHash)
    : CatalogueProvider(cache.root(), std::move(catalogue)),
      settings_(std::move(settings)),
      cache_(std::move(cache)),
      catalogueHash_(std::move(catalogueHash)) {
  settings_.resourceUrl = WithSlash(settings_.resourceUrl);
  // With no slot at all the loop in StartWaiting would never run, and every queued download would
  // wait for good.
  settings_.parallelDownloads = std::max(1, settings_.parallelDownloads);
}

RemoteContentProvider::~RemoteContentProvider() {
  // Downloads stop here; whoever waits on one hears so, and touches nothing of this provider.
  std::map<std::string, Pending> pending = std::move(pending_);
  // The standard does not promise that a moved-from map is empty. Once it is, a progress or
  // Fetched call raised during the teardown finds no entry and does nothing.
  pending_.clear();
  for (auto& [sha256, entry] : pending) {
    entry.download.reset();
    for (const FileDone& waiter : entry.waiters) waiter(Error("The content provider was shut down"));
  }
}

std::string RemoteContentProvider::UrlOf(const std::string& relative) const {
  // The hook gets the whole address with the path already encoded, and what it returns is used as
  // it stands.
  return TransformInternalId(settings_.resourceUrl + EncodePath(relative));
}

Result<CacheFile> RemoteContentProvider::FileOf(const CatalogueEntry& entry) const {
  // The digest is also the name the cache knows the file by, so an entry without one can be
  // neither looked up nor stored.
  if (entry.sha256.empty()) {
    return Error("Asset `" + entry.key + "` has no SHA-256 to check its download against");
  }
  return CacheFile{entry.sha256, entry.size, UrlOf(entry.file)};
}

Result<std::vector<CacheFile>> RemoteContentProvider::FilesOf(const std::vector<const CatalogueEntry*>& entries) const {
  std::vector<CacheFile> files;
  std::set<std::string> seen;
  for (const CatalogueEntry* entry : entries) {
    if (entry->file.empty()) continue;
    Result<CacheFile> file = FileOf(*entry);
    if (!file) return Error(file.error());
    // Entries that share a digest share one file: digests A, B, A give two files, A taken from its
    // first entry. This keeps sizes and progress from counting the same bytes twice.
    if (seen.insert(file->sha256).second) files.push_back(std::move(file).value());
  }
  return files;
}

void RemoteContentProvider::FetchText(const std::string& relative, std::function<void(Result<std::string>)> done) {
  struct Text {
    std::string body;
    std::string refusal;
  };
  // Shared by the three handlers, because the request goes on after this method has returned.
  auto text = std::make_shared<Text>();
  const std::string url = UrlOf(relative);
  HttpStreamClient::Handlers handlers;
  handlers.onResponse = [text](int status, const HttpHeaders&) {
    if (status == 200) return true;
    text->refusal = "the server answered " + std::to_string(status);
    return false;
  };
  handlers.onData = [text](const char* data, std::size_t size) {
    // Tested before the append, so the body never grows past the limit: exactly 33554432 bytes
    // pass, and a chunk that would add one more is refused.
    if (text->body.size() + size > kMaxCatalogueBytes) {
      text->refusal = "it is larger than " + std::to_string(kMaxCatalogueBytes) + " bytes";
      return false;
    }
    text->body.append(data, size);
    return true;
  };
  handlers.onDone = [text, url, done = std::move(done)](const HttpStreamResult& result) {
    // A reason noted by the handlers above comes first, as it tells more than the client's account
    // of a transfer they broke off.
    if (!text->refusal.empty()) {
      done(Error(url + " cannot be fetched: " + text->refusal));
    } else if (!result.responded) {
      done(Error(url + " cannot be fetched: " + result.transportError));
    } else if (result.status != 200) {
      done(Error(url + " cannot be fetched: the server answered " + std::to_string(result.status)));
    } else {
      done(std::move(text->body));
    }
  };
  HttpStreamRequest request;
  request.url = url;
  HttpStreamClient::Current().Start(std::move(request), std::move(handlers));
}

AsyncHandle<std::vector<std::string>> RemoteContentProvider::CheckForCatalogueUpdates() {
  auto operation = std::make_shared<AsyncOperation>("catalogue update check");
  PostWork(operation, [this](AsyncOperation& op) {
    FetchText(kCatalogueHashFile, [this, alive = AliveToken(), op = op.shared_from_this()](Result<std::string> text) {
      if (!text) {
        op->Fail(text.error());
      } else if (const std::string hash = Trimmed(*text); !Sha256::IsHex(hash)) {
        op->Fail(std::string(kCatalogueHashFile) + " does not hold a SHA-256");
      } else if (alive.expired()) {
        op->Fail("The content provider was shut down");
      } else {
        op->Succeed(hash == catalogueHash_ ? std::vector<std::string>{} : std::vector<std::string>{kCatalogueId});
      }
    });
  });
  return AsyncHandle<std::vector<std::string>>(operation);
}

AsyncHandle<bool> RemoteContentProvider::UpdateCatalogues(const std::vector<std::string>& catalogueIds) {
  auto operation = std::make_shared<AsyncOperation>("catalogue update");
  PostWork(operation, [this, catalogueIds](AsyncOperation& op) {
    if (catalogueIds.empty()) {
      op.Succeed(true);
      return;
    }
    // Every id is checked before the first request, so one unknown id fails the whole update with
    // nothing fetched.
    for (const std::string& id : catalogueIds) {
      if (id != kCatalogueId) {
        op.Fail("There is no catalogue `" + id + "` to update");
        return;
      }
    }
    // The hash first, then the catalogue it must match: a catalogue replaced between the two reads
    // fails this update rather than going in unchecked.
    auto shared = op.shared_from_this();
    FetchText(kCatalogueHashFile, [this, alive = AliveToken(), op = shared](Result<std::string> hashText) {
      if (!hashText) return op->Fail(hashText.error());
      const std::string hash = Trimmed(*hashText);
      if (!Sha256::IsHex(hash)) return op->Fail(std::string(kCatalogueHashFile) + " does not hold a SHA-256");
      if (alive.expired()) return op->Fail("The content provider was shut down");
      FetchText(kCatalogueFile, [this, alive, op, hash](Result<std::string> text) {
        if (!text) return op->Fail(text.error());
        if (Sha256::HexOf(AsBytes(*text)) != hash) {
          return op->Fail(std::string(kCatalogueFile) + " does not match " + kCatalogueHashFile);
        }
        Result<ContentCatalogue> parsed = ContentCatalogue::Parse(*text);
        if (!parsed) return op->Fail("The downloaded content catalogue is malformed: " + parsed.error());
        if (alive.expired()) return op->Fail("The content provider was shut down");
        // Written to disk before the swap: if the write fails, the catalogue in use and its hash
        // both stay as they were.
        if (Result<void> written = cache_.WriteCatalogue(*text); !written) {
          return op->Fail("The content catalogue cannot be kept: " + written.error());
        }
        LogRejected(*parsed);
        ReplaceCatalogue(std::move(parsed).value());
        // Has to change together with the catalogue, or the next check would go on reporting an
        // update that is already in.
        catalogueHash_ = hash;
        op->Succeed(true);
      });
    });
  });
  return AsyncHandle<bool>(operation);
}

AsyncHandle<std::int64_t> RemoteContentProvider::GetDownloadSize(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  PostWork(operation, [this](AsyncOperation& op) {
    const auto entries = catalogue().KeyOrGroup(op.key());
    if (entries.empty()) return op.Fail("No catalogue entry or group is named `" + op.key() + "`");
    const Result<std::vector<CacheFile>> files = FilesOf(entries);
    if (!files) return op.Fail(files.error());
    std::int64_t due = 0;
    for (const CacheFile& file : *files) {
      if (!cache_.Has(file.sha256, file.size)) {
        // A file of 100 bytes with 30 already on disk adds 70; a partial file longer than the
        // listed size is capped and adds 0.
        due += std::max<std::int64_t>(0, file.size - std::min(file.size, cache_.PartialSize(file.sha256)));
      }
    }
    op.Succeed(due);
  });
  return AsyncHandle<std::int64_t>(operation);
}

AsyncHandle<bool> RemoteContentProvider::DownloadDependencies(const std::string& keyOrGroup) {
  auto operation = std::make_shared<AsyncOperation>(keyOrGroup);
  PostWork(operation, [this](AsyncOperation& op) {
    const auto entries = catalogue().KeyOrGroup(op.key());
    if (entries.empty()) return op.Fail("No catalogue entry or group is named `" + op.key() + "`");
    const Result<std::vector<CacheFile>> found = FilesOf(entries);
    if (!found) return op.Fail(found.error());
    const std::vector<CacheFile>& files = *found;
    struct Group {
      std::shared_ptr<AsyncOperation> op;
      std::size_t left = 0;
      std::int64_t held = 0;
      std::int64_t total = 0;
      std::string error;
    };
    auto group = std::make_shared<Group>();
    group->op = op.shared_from_this();
    for (const CacheFile& file : files) group->total += file.size;
    // Set to the full count before the first Fetch, so that an early answer cannot bring it to
    // zero while files are still to be asked for.
    group->left = files.size();
    op.SetDownloadStatus(0, group->total);
    // With no files no callback would ever run, so the operation has to be completed here.
    if (files.empty()) return op.Succeed(true);
    for (const CacheFile& file : files) {
      Fetch(
          file,
          [group](const Result<void>& result) {
            // The first error is kept and the other files carry on. With three files and the
            // second failing, `left` goes 2, 1, 0, and only then does the group fail.
            if (!result && group->error.empty()) group->error = result.error();
            if (--group->left > 0) return;
            if (group->error.empty()) {
              group->op->SetDownloadStatus(group->total, group->total);
              group->op->Succeed(true);
            } else {
              group->op->Fail(group->error);
            }
          },
          [group](std::int64_t change) {
            group->held += change;
            group->op->SetDownloadStatus(group->held, group->total);
          });
    }
  });
  return AsyncHandle<bool>(operation);
}

AsyncHandle<bool> RemoteContentProvider::ClearDependencyCache(const std::string& key) {
  auto operation = std::make_shared<AsyncOperation>(key);
  PostWork(operation, [this](AsyncOperation& op) {
    // A key that matches nothing leaves the loop empty and the operation still succeeds, unlike a
    // download of an unknown key.
    for (const CatalogueEntry* entry : catalogue().KeyOrGroup(op.key())) {
      // A download under way finishes what it started.
      if (!entry->sha256.empty() && !pending_.count(entry->sha256)) cache_.Remove(entry->sha256);
    }
    op.Succeed(true);
  });
  return AsyncHandle<bool>(operation);
}

void RemoteContentProvider::FetchBytes(const CatalogueEntry& entry, BytesReady ready) {
  Result<CacheFile> file = FileOf(entry);
  if (!file) return ready(Error(file.error()));
  if (cache_.Has(file->sha256, file->size)) {
    Result<std::vector<unsigned char>> bytes = cache_.Read(file->sha256, file->size);
    if (bytes) return ready(std::move(bytes));
    // The cached copy failed its check and is gone: it is fetched again below.
  }
  // The callback takes its own copy of `file`, as the local result is gone by the time the
  // download ends.
  Fetch(*file, [this, alive = AliveToken(), file = *file, ready = std::move(ready)](const Result<void>& fetched) {
    if (!fetched) return ready(Error(fetched.error()));
    if (alive.expired()) return ready(Error("The content provider was shut down"));
    ready(cache_.Read(file.sha256, file.size));
  });
}

void RemoteContentProvider::Fetch(const CacheFile& file, FileDone done, FileProgress progress) {
  if (auto it = pending_.find(file.sha256); it != pending_.end()) {
    it->second.waiters.push_back(std::move(done));
    if (progress) {
      // A late joiner first gets the bytes already held as one change, so its running sum agrees
      // with the download's. An entry still in the queue has no download to ask.
      if (it->second.download && it->second.download->held() > 0) progress(it->second.download->held());
      it->second.watchers.push_back(std::move(progress));
    }
    return;
  }
  if (cache_.Has(file.sha256, file.size)) {
    if (progress) progress(file.size);
    // Posted rather than called, so `done` does not run inside Fetch while the caller may still be
    // looping over its files.
    Runtime::Current().mainThread().Post([done = std::move(done)] { done(Result<void>::Success()); });
    return;
  }
  Pending& entry = pending_[file.sha256];
  entry.file = file;
  entry.waiters.push_back(std::move(done));
  if (progress) entry.watchers.push_back(std::move(progress));
  waiting_.push_back(file.sha256);
  StartWaiting();
}

void RemoteContentProvider::StartWaiting() {
  while (running_ < settings_.parallelDownloads && !waiting_.empty()) {
    // Copied, because `pop_front` destroys the string that `front()` refers to.
    const std::string sha256 = waiting_.front();
    waiting_.pop_front();
    auto it = pending_.find(sha256);
    if (it == pending_.end()) continue;
    Pending& entry = it->second;
    entry.download = std::make_unique<CacheDownload>(
        cache_, HttpStreamClient::Current(), entry.file,
        [this, sha256](std::int64_t change) {
          // Looked up by digest at each report instead of holding on to the entry, which Fetched
          // may have erased by then.
          if (auto found = pending_.find(sha256); found != pending_.end()) {
            for (const FileProgress& watcher : found->second.watchers) watcher(change);
          }
        },
        [this, sha256](Result<void> result) { Fetched(sha256, result); });
    // Counted before Start, so the decrement in Fetched has its match however early it comes.
    ++running_;
    entry.download->Start();
  }
}

void RemoteContentProvider::Fetched(const std::string& sha256, const Result<void>& result) {
  auto it = pending_.find(sha256);
  if (it == pending_.end()) return;
  // The entry leaves the map before the waiters run. A waiter that asks for the same digest again
  // then starts afresh instead of joining a finished download or growing the list being walked.
  Pending entry = std::move(it->second);
  pending_.erase(it);
  --running_;
  if (!result) Log::Warning(result.error());
  for (const FileDone& waiter : entry.waiters) waiter(result);
  // A waiter may have taken the freed slot through Fetch already; the loop's own condition still
  // keeps the limit.
  StartWaiting();
  // The finished download is destroyed last, once nothing of it runs any more.
  Runtime::Current().mainThread().Post([download = std::shared_ptr<CacheDownload>(std::move(entry.download))] {});
}

}  // namespace engine
