// The mailbox's synchronisation as the online services call it (after a redeemed gift code, when a
// response says the mail expired). The mail panel (cards) installs its sync here; until then a call is
// counted and logged, so that callers can be followed. A runtime service.
#pragma once

#include <functional>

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
    else
      engine::Log::Info("MailSync.Sync: no mailbox yet");
  }
  static int SyncCalls() { return State().syncCalls_; }
  static void SetSync(std::function<void()> sync) { State().sync_ = std::move(sync); }

 private:
  static MailSync& State() { return engine::Runtime::Current().Get<MailSync>(); }
  std::function<void()> sync_;
  int syncCalls_ = 0;
};

}  // namespace qylvane
