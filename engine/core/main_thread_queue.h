// Work posted from anywhere (asynchronous completions, other threads) to run on the main thread at one
// fixed point of the frame. Results of asynchronous work never run inside the call that started them.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs what was queued before the call; work posted while draining waits for the next drain.
  size_t Drain();
  size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
