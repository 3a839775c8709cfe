/*
 * Fetches one catalogue file into the content cache, continuing a partial file where one exists,
 * and commits it only when its SHA-256 matches. Start chooses between a cached file, a complete
 * partial, a resume and a fresh request; the stream handlers then append, hash and count the
 * bytes, and OnEnd judges the outcome. The partial file, digest_ and held_ must describe the same
 * bytes, so they are reset together. A handler that refuses a reply records the reason and returns
 * false, and OnEnd acts on it.
 */
#include "engine/assets/cache_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/durable_file.h"

namespace engine {

namespace {

// Written bytes are handed to the disk every this much, without waiting: the final flush before the
// file takes its name then has little left to wait for.
constexpr std::int64_t kFlushBytes = 2 * 1024 * 1024;

// "bytes FIRST-LAST/TOTAL" of a 206 reply names exactly the rest of the file from `first`.
bool RangeIsTheRest(const std::optional<std::string>& contentRange, std::int64_t first, std::int64_t size) {
  if (!contentRange) return false;
  long long a = -1, b = -1, total = -1;
  // For 1000 bytes resumed at 400, only "bytes 400-999/1000" passes; an unknown total written as
  // "*" stops the scan after two numbers and is refused.
  if (std::sscanf(contentRange->c_str(), "bytes %lld-%lld/%lld", &a, &b, &total) != 3) return false;
  return a == first && b == size - 1 && total == size;
}

}  // namespace

CacheDownload::CacheDownload(ContentCache& cache, HttpStreamClient& client, CacheFile file, Progress progress,
                             Done done)
    : cache_(cache), client_(client), file_(std::move(file)), progress_(std::move(progress)), done_(std::move(done)) {}

CacheDownload::~CacheDownload() {
  // The handlers capture `this`, so a running stream is cancelled before the object goes. The
  // partial file is left on disk.
  if (streaming_) client_.Cancel(stream_);
  if (fd_ >= 0) ::close(fd_);
}

void CacheDownload::Start() {
  // Outcomes known already in Start are reported from the main-thread queue, so `done_` does not
  // run inside Start. The weak token turns the queued work into nothing once this download is
  // destroyed.
  auto later = [this, alive = std::weak_ptr<bool>(alive_)](std::function<void()> work) {
    Runtime::Current().mainThread().Post([alive, work = std::move(work)] {
      if (alive.lock()) work();
    });
  };
  if (cache_.Has(file_.sha256, file_.size)) {
    SetHeld(file_.size);
    later([this] { Finish(Result<void>::Success()); });
    return;
  }
  if (Result<void> opened = OpenPartial(); !opened) {
    later([this, opened] { Finish(opened); });
    return;
  }
  std::int64_t kept = cache_.PartialSize(file_.sha256);
  // More than the file has, or unreadable: nothing of it can be used.
  if (kept > file_.size || (kept > 0 && !HashPartial())) {
    if (::ftruncate(fd_, 0) != 0) {
      later([this] { Finish(Error("The download of " + file_.url + " cannot be reset")); });
      return;
    }
    // HashPartial may have fed some blocks before its read failed.
    digest_.Reset();
    kept = 0;
  }
  SetHeld(kept);
  // Remembered for Complete: on a mismatch the fault may lie in these older bytes, which justifies
  // one fresh attempt.
  keptBytes_ = kept > 0;
  // An expected size of 0 also ends here, with 0 bytes kept, and needs no request.
  if (kept == file_.size) {
    // Cut off after its last byte, before it took its name.
    later([this] { Complete(); });
    return;
  }
  Request(kept > 0);
}

Result<void> CacheDownload::OpenPartial() {
  const std::filesystem::path path = cache_.PartialPath(file_.sha256);
  if (path.empty()) return Error("The catalogue gives no SHA-256 to check " + file_.url + " against");
  // Appending: after a truncation the next write lands at the start again.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) return Error("The download of " + file_.url + " cannot be written: " + std::strerror(errno));
  return Result<void>::Success();
}

// Feeds the kept bytes to digest_, so that hashing simply goes on with the bytes that arrive next.
// False means a read error, with the digest possibly half fed.
bool CacheDownload::HashPartial() {
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    digest_.Update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    at += n;
  }
}

void CacheDownload::Request(bool resume) {
  HttpStreamRequest request;
  request.url = file_.url;
  resumedFrom_ = resume ? held_ : 0;
  // With 400 bytes held this asks for "bytes=400-": offsets count from 0, so 400 is the first byte
  // lacking.
  if (resume) request.headers.push_back({"Range", "bytes=" + std::to_string(held_) + "-"});
  HttpStreamClient::Handlers handlers;
  handlers.onResponse = [this](int status, const HttpHeaders& headers) { return OnResponse(status, headers); };
  handlers.onData = [this](const char* data, std::size_t size) { return OnData(data, size); };
  handlers.onDone = [this](const HttpStreamResult& result) { OnEnd(result); };
  refusal_.clear();
  streaming_ = true;
  stream_ = client_.Start(std::move(request), std::move(handlers));
}

bool CacheDownload::OnResponse(int status, const HttpHeaders& headers) {
  if (resumedFrom_ > 0) {
    if (status == 206) {
      if (RangeIsTheRest(FindHeader(headers, "Content-Range"), resumedFrom_, file_.size)) return true;
      // The reply is stopped here, and OnEnd starts the fresh request once the stream has ended.
      restartWanted_ = true;
      return false;
    }
    if (status == 200) {
      // The server sends the whole file instead: it replaces what was kept.
      if (::ftruncate(fd_, 0) != 0) {
        refusal_ = "the kept bytes cannot be dropped";
        return false;
      }
      digest_.Reset();
      SetHeld(0);
      // From here on the reply counts as a fresh download, and a mismatch at the end no longer
      // leads to a restart.
      resumedFrom_ = 0;
      keptBytes_ = false;
      return true;
    }
    // The server cannot satisfy the range, so the kept length does not fit the file it has.
    if (status == 416) {
      restartWanted_ = true;
      return false;
    }
  } else if (status == 200) {
    return true;
  }
  refusal_ = "the server answered " + std::to_string(status);
  return false;
}

bool CacheDownload::OnData(const char* data, std::size_t size) {
  // Checked before writing, so the partial file does not grow past its size: with 900 of 1000
  // bytes held, a block of 200 is refused whole.
  if (held_ + static_cast<std::int64_t>(size) > file_.size) {
    refusal_ = "the server sent more than the catalogue's " + std::to_string(file_.size) + " bytes";
    discard_ = true;
    return false;
  }
  if (Result<void> written = WriteAll(fd_, data, size); !written) {
    refusal_ = "the cache cannot be written: " + written.error();
    return false;
  }
  // Hash and count advance only after the whole block is written.
  digest_.Update(std::string_view(data, size));
  SetHeld(held_ + static_cast<std::int64_t>(size));
  if (held_ - flushedTo_ >= kFlushBytes) {
    ::sync_file_range(fd_, flushedTo_, held_ - flushedTo_, SYNC_FILE_RANGE_WRITE);
    flushedTo_ = held_;
  }
  return true;
}

void CacheDownload::OnEnd(const HttpStreamResult& result) {
  streaming_ = false;
  // A reply without a body never reached OnResponse: its status is read here.
  if (result.responded && !result.stopped && result.bodyBytes == 0 && resumedFrom_ > 0 && result.status == 416) {
    restartWanted_ = true;
  }
  if (restartWanted_) {
    restartWanted_ = false;
    // One restart per download, so a server that keeps refusing cannot cause an endless loop.
    if (!restarted_) {
      Restart();
      return;
    }
    Finish(Error("The server cannot send the rest of " + file_.url));
    return;
  }
  if (!refusal_.empty()) {
    // Only surplus data makes the held bytes worthless; after other refusals they stay for a later
    // resume.
    if (discard_) Drop();
    Finish(Error("The download of " + file_.url + " failed: " + refusal_));
    return;
  }
  if (!result.responded) {
    // What arrived stays on disk for a later resume.
    Finish(Error("The download of " + file_.url + " broke off: " + result.transportError));
    return;
  }
  // Without a body OnResponse did not judge the status, so an error such as 404 is caught here,
  // before the size check could report it as a short file.
  if (result.bodyBytes == 0 && result.status != 200 && result.status != 206) {
    Finish(Error("The download of " + file_.url + " failed: the server answered " + std::to_string(result.status)));
    return;
  }
  if (held_ != file_.size) {
    Finish(Error("The download of " + file_.url + " ended after " + std::to_string(held_) + " of " +
                 std::to_string(file_.size) + " bytes"));
    return;
  }
  Complete();
}

void CacheDownload::Complete() {
  if (Sha256::Hex(digest_.Finish()) != file_.sha256) {
    // A mismatch without older bytes, or after the restart, is final: a further attempt is not
    // made and the data is discarded.
    if (keptBytes_ && !restarted_) {
      Restart();
      return;
    }
    Drop();
    cache_.Remove(file_.sha256);
    Finish(Error("The download of " + file_.url + " does not match its SHA-256"));
    return;
  }
  ::close(fd_);
  // Marks the descriptor as closed, so that neither Finish nor the destructor closes it again.
  fd_ = -1;
  Finish(cache_.Commit(file_.sha256));
}

void CacheDownload::Restart() {
  restarted_ = true;
  Drop();
  // Drop closes the descriptor when it cannot truncate the file, and there is then nothing to
  // write to.
  if (fd_ < 0) {
    Finish(Error("The download of " + file_.url + " cannot be reset"));
    return;
  }
  Request(false);
}

void CacheDownload::Drop() {
  if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) {
    ::close(fd_);
    fd_ = -1;
    cache_.Remove(file_.sha256);
  }
  digest_.Reset();
  SetHeld(0);
  keptBytes_ = false;
  resumedFrom_ = 0;
}

void CacheDownload::SetHeld(std::int64_t held) {
  // Progress receives changes, not totals: dropping 400 held bytes reports -400, so a listener's
  // running sum stays equal to held_.
  const std::int64_t change = held - held_;
  held_ = held;
  // Pulled back with held_ after a reset; otherwise the next early flush would wait until the
  // count had passed the old mark.
  flushedTo_ = std::min(flushedTo_, held_);
  if (change != 0 && progress_) progress_(change);
}

void CacheDownload::Finish(Result<void> result) {
  if (finished_) return;
  finished_ = true;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Last: whoever is told may destroy this download.
  Done done = std::move(done_);
  // Called through a local, so the callable outlives this object if the call destroys it.
  if (done) done(std::move(result));
}

}  // namespace engine
