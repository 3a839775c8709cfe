// An asynchronous operation with progress and a done flag. Routines can co_await a
// shared_ptr<AsyncProgress> (or of any subclass); completion callbacks never run inside the call that
// started the operation.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncProgress : public std::enable_shared_from_this<AsyncProgress> {
 public:
  virtual ~AsyncProgress() = default;

  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // Runs once when the operation completes; added after completion, it runs from the main-thread queue.
  void OnCompleted(std::function<void(AsyncProgress&)> callback);

 protected:
  void SetProgress(float progress) { progress_ = progress; }
  // Sets progress 1 and isDone, then runs the callbacks.
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncProgress&)>> callbacks_;
};

}  // namespace engine
