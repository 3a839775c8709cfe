// The shared state of one asynchronous asset-system operation (a load, a download-size query, a cache
// clear). Providers finish it on the main thread; handles read it. Completion callbacks never run inside
// the call that started the operation: a callback added after completion is posted to the main-thread
// queue.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AsyncStatus { None, Succeeded, Failed };

// How far a download has come: the bytes held of the bytes it needs.
struct DownloadStatus {
  std::int64_t downloadedBytes = 0;
  std::int64_t totalBytes = 0;
  bool isDone = false;

  // 0 to 1; a download that needs nothing is complete once done.
  float Percent() const {
    if (totalBytes <= 0) return isDone ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes));
  }
};

const char* ToString(AsyncStatus status);

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  explicit AsyncOperation(std::string key) : key_(std::move(key)) {}
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  const std::string& key() const { return key_; }
  AsyncStatus status() const { return status_; }
  bool isDone() const { return done_; }
  float percentComplete() const { return percentComplete_; }
  const std::string& error() const { return error_; }
  const std::any& result() const { return result_; }
  DownloadStatus downloadStatus() const { return {downloaded_, total_, done_}; }
  bool released() const { return released_; }

  // Provider side. Finishing runs the callbacks added so far at once, so a provider finishes an
  // operation only from work that runs on the main-thread queue, or before it hands out the handle.
  // An operation finishes once; later calls are ignored.
  void SetPercentComplete(float value);
  // Also sets the percent complete.
  void SetDownloadStatus(std::int64_t downloadedBytes, std::int64_t totalBytes);
  void Succeed(std::any result);
  void Fail(std::string error);
  // The engine dropped the loaded object (it no longer exists); the result reads empty from now on.
  void DropResult() { result_.reset(); }
  // The work that would have finished this operation is gone (the runtime shut down with it still
  // queued): the callbacks are dropped without running, which also frees what they hold.
  void Abandon() { callbacks_.clear(); }
  // Called once, on the first Release(); providers keep their books with it.
  void SetOnRelease(std::function<void()> onRelease) { onRelease_ = std::move(onRelease); }

  // Caller side.
  void AddCompleted(std::function<void()> callback);
  // Gives the operation back: pending callbacks are dropped and a loaded object is let go. A second
  // release does nothing.
  void Release();

 private:
  void Finish();

  std::string key_;
  AsyncStatus status_ = AsyncStatus::None;
  bool done_ = false;
  bool released_ = false;
  float percentComplete_ = 0.0f;
  std::int64_t downloaded_ = 0;
  std::int64_t total_ = 0;
  std::string error_;
  std::any result_;
  std::vector<std::function<void()>> callbacks_;
  std::function<void()> onRelease_;
};

}  // namespace engine
