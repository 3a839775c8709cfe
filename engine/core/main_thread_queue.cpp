/*
 * Collects work under a mutex and runs it in posting order on the thread that drains.
 */
#include "engine/core/main_thread_queue.h"

#include <string>

#include "engine/core/logged_call.h"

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
  // The lock is released by now, so work can call Post without deadlocking.
  for (auto& work : batch) {
    LoggedCall("Exception in main-thread work", work);
  }
  return batch.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
