#include "engine/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in main-thread work: ") + e.what());
    }
  }
  return batch.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
