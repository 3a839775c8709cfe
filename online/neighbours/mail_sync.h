// The mailbox's synchronisation as the online services call it (after a redeemed gift code, when a
// response says the mail expired). The mail panel (cards) installs its sync here; until then a call is
// counted and logged, and the mailbox catches up on them when it starts. A runtime service.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

class MailSync {
 public:
  static void Sync() {
    MailSync& state = State();
    ++state.syncCalls_;
    if (state.sync_)
      state.sync_();
    else {
      ++state.earlyCalls_;
      engine::Log::Info("MailSync.Sync: no mailbox yet");
    }
  }
  // The calls made while no sync was installed, counted from the last take.
  static int TakeEarlyCalls() { return std::exchange(State().earlyCalls_, 0); }
  static int SyncCalls() { return State().syncCalls_; }
  static void SetSync(std::function<void()> sync) { State().sync_ = std::move(sync); }

 private:
  static MailSync& State() { return engine::Runtime::Current().Get<MailSync>(); }
  std::function<void()> sync_;
  int syncCalls_ = 0;
  int earlyCalls_ = 0;
};

}  // namespace qylvane
