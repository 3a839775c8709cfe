// A caller's handle on an asynchronous asset-system operation: status, percent complete, done flag,
// result, completion callback and release. Copies share one operation. `AsyncHandle<R>` carries a plain
// value result (a download size, a cache clear's outcome); loads use `AssetHandle<T>`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/async_operation.h"

namespace engine {

class AsyncHandleBase {
 public:
  AsyncHandleBase() = default;
  explicit AsyncHandleBase(std::shared_ptr<AsyncOperation> operation) : op_(std::move(operation)) {}

  // False for a default handle and after Release().
  bool IsValid() const { return op_ && !op_->released(); }
  const std::string& Key() const { return op_ ? op_->key() : Empty(); }
  AsyncStatus Status() const { return op_ ? op_->status() : AsyncStatus::None; }
  bool IsDone() const { return op_ && op_->isDone(); }
  float PercentComplete() const { return op_ ? op_->percentComplete() : 0.0f; }
  // The bytes a download holds of those it needs (zeros for operations that download nothing).
  DownloadStatus GetDownloadStatus() const { return op_ ? op_->downloadStatus() : DownloadStatus{}; }
  // Why the operation failed; empty otherwise.
  const std::string& Error() const { return op_ ? op_->error() : Empty(); }
  void Release() const {
    if (op_) op_->Release();
  }
  // Two handles on the same operation.
  bool SameOperation(const AsyncHandleBase& other) const { return op_ && op_ == other.op_; }

 protected:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<AsyncOperation> op_;
};

template <class R>
class AsyncHandle : public AsyncHandleBase {
 public:
  using AsyncHandleBase::AsyncHandleBase;

  // The value of a successful operation; R{} before that and after a failure.
  R Result() const {
    if (!op_) return R{};
    const R* value = std::any_cast<R>(&op_->result());
    return value ? *value : R{};
  }

  // Runs on the main thread once the operation is done, never inside this call.
  void Completed(std::function<void(const AsyncHandle<R>&)> callback) const {
    if (!op_ || !callback) return;
    std::weak_ptr<AsyncOperation> weak = op_;
    op_->AddCompleted([weak, callback = std::move(callback)] {
      if (auto op = weak.lock()) callback(AsyncHandle<R>(op));
    });
  }
};

}  // namespace engine
