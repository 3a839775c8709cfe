/*
 * Holds callbacks until the operation completes, then runs them in the order added; the operation
 * must be owned by a shared_ptr, as a late callback keeps it alive until it has run.
 */
#include "engine/core/async_progress.h"

#include <string>

#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"

namespace engine {

void AsyncProgress::OnCompleted(std::function<void(AsyncProgress&)> callback) {
  if (!callback) return;
  if (!done_) {
    callbacks_.push_back(std::move(callback));
    return;
  }
  Runtime::Current().mainThread().Post(
      [self = shared_from_this(), callback = std::move(callback)] { callback(*self); });
}

void AsyncProgress::Complete() {
  if (done_) return;
  progress_ = 1;
  // Set before the callbacks run, so one added from inside them is posted.
  done_ = true;
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) {
    LoggedCall("Exception in completion callback", [&] { callback(*this); });
  }
}

}  // namespace engine
