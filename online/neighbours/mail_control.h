// The mailbox's synchronisation as the online services call it (after a redeemed gift code, when a
// response says the mail expired). The mailbox screen comes later and installs its sync here; until
// then a call is counted and logged, so that callers can be followed. A runtime service.
#pragma once

#include <functional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

class MailControl {
 public:
  static void Sync() {
    MailControl& state = State();
    ++state.syncCalls_;
    if (state.sync_)
      state.sync_();
    else
      engine::Log::Info("MailControl.Sync: no mailbox yet");
  }
  static int SyncCalls() { return State().syncCalls_; }
  static void SetSync(std::function<void()> sync) { State().sync_ = std::move(sync); }

 private:
  static MailControl& State() { return engine::Runtime::Current().Get<MailControl>(); }
  std::function<void()> sync_;
  int syncCalls_ = 0;
};

}  // namespace qylvane
