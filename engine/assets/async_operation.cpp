/*
 * Takes an operation from pending to done and handles its release, which may come before or after
 * that. Succeed and Fail both end in Finish, which runs the stored callbacks at once; AddCompleted
 * stores a callback for Finish or, when the operation is done, posts it to the main thread. The
 * done flag makes the first outcome final.
 */
#include "engine/assets/async_operation.h"

#include <algorithm>

#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

void RunGuarded(const std::function<void()>& callback, const std::string& key) {
  // One failing callback must not keep the others of the same operation from running.
  LoggedCall([&] { return "Exception in completion callback of `" + key + "`"; }, callback);
}

}  // namespace

const char* ToString(AsyncStatus status) {
  switch (status) {
    case AsyncStatus::None: return "None";
    case AsyncStatus::Succeeded: return "Succeeded";
    case AsyncStatus::Failed: return "Failed";
  }
  return "None";
}

void AsyncOperation::SetPercentComplete(float value) {
  if (done_) return;
  percentComplete_ = std::clamp(value, 0.0f, 1.0f);
}

void AsyncOperation::SetDownloadStatus(std::int64_t downloadedBytes, std::int64_t totalBytes) {
  if (done_) return;
  total_ = std::max<std::int64_t>(0, totalBytes);
  // Clamped against the total just stored: 150 bytes of 100 count as 100, and a negative total
  // leaves both at 0.
  downloaded_ = std::clamp<std::int64_t>(downloadedBytes, 0, total_);
  SetPercentComplete(DownloadStatus{downloaded_, total_, false}.Percent());
}

void AsyncOperation::Succeed(std::any result) {
  if (done_) return;
  status_ = AsyncStatus::Succeeded;
  // A handle released while its load ran keeps nothing of the late result.
  if (!released_) result_ = std::move(result);
  Finish();
}

void AsyncOperation::Fail(std::string error) {
  if (done_) return;
  status_ = AsyncStatus::Failed;
  error_ = std::move(error);
  Finish();
}

void AsyncOperation::Finish() {
  done_ = true;
  percentComplete_ = 1.0f;
  // Moved to a local because a callback may call Release(), which clears the member and would
  // otherwise destroy the function that is running.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) {
    // Tested on each round: a release by one callback silences those after it.
    if (released_) break;
    RunGuarded(callback, key_);
  }
}

void AsyncOperation::AddCompleted(std::function<void()> callback) {
  if (released_ || !callback) return;
  if (!done_) {
    callbacks_.push_back(std::move(callback));
    return;
  }
  // Already complete: still asynchronous, and skipped if the handle is released before it runs.
  Runtime::Current().mainThread().Post([weak = weak_from_this(), callback = std::move(callback)]() {
    auto self = weak.lock();
    if (!self || self->released_) return;
    RunGuarded(callback, self->key_);
  });
}

void AsyncOperation::Release() {
  if (released_) return;
  released_ = true;
  callbacks_.clear();
  result_.reset();
  if (onRelease_) {
    // Moved out so that the hook and what it captures are freed when this block ends, not with the
    // operation.
    auto onRelease = std::move(onRelease_);
    onRelease_ = nullptr;
    onRelease();
  }
}

}  // namespace engine
