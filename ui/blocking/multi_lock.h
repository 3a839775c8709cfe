// A counted lock: any number of holders may take it; a callback runs when the first holder takes it
// and another when the last one gives it back. The touch blocker's two locks and the back lock are
// such locks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qylvane {

class MultiLock {
 public:
  using Callback = std::function<void()>;

  explicit MultiLock(std::string name = {}) : name_(std::move(name)) {}

  // Runs OnLock when the count goes from 0 to 1.
  void Lock();
  // Runs OnUnlock when the count goes from 1 to 0. An unmatched unlock is absorbed: the count stays at 0
  // and no callback runs. A callback that locks again is honoured.
  void Unlock();
  // Frees the lock completely, running OnUnlock once if it was held.
  void UnlockAll();
  // How often UnlockAll ran: a holder that took a count before the latest clearing has nothing left
  // to give back (a logout cleared it), and giving back anyway would free someone else's count.
  uint64_t clearings() const { return clearings_; }

  bool Locked() const { return count_ > 0; }
  int32_t count() const { return count_; }
  const std::string& name() const { return name_; }

  const Callback& OnLock() const { return onLock_; }
  void SetOnLock(Callback callback) { onLock_ = std::move(callback); }
  const Callback& OnUnlock() const { return onUnlock_; }
  void SetOnUnlock(Callback callback) { onUnlock_ = std::move(callback); }

 private:
  int32_t count_ = 0;
  uint64_t clearings_ = 0;
  Callback onLock_;
  Callback onUnlock_;
  std::string name_;
};

}  // namespace qylvane
