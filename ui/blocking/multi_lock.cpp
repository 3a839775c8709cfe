#include "ui/blocking/multi_lock.h"

namespace qylvane {

namespace {
// A copy, so that a callback that replaces the lock's callbacks does not destroy itself mid-call.
void Run(const MultiLock::Callback& callback) {
  if (MultiLock::Callback run = callback) run();
}
}  // namespace

void MultiLock::Lock() {
  int32_t old = count_;
  count_ = old + 1;
  if (old == 0) Run(onLock_);
}

void MultiLock::Unlock() {
  count_ -= 1;
  if (count_ == 0) {
    Run(onUnlock_);
    if (count_ < 0) count_ = 0;
  } else if (count_ < 0) {
    count_ = 0;
  }
}

void MultiLock::UnlockAll() {
  ++clearings_;
  if (count_ <= 0) return;
  count_ = 0;
  Run(onUnlock_);
}

}  // namespace qylvane
