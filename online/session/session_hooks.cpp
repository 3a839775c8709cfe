/*
 * Passes two requests on to functions that other services install, and logs a missing one the
 * first time it is needed.
 */
#include "online/session/session_hooks.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

SessionHooks& SessionHooks::Current() { return engine::Runtime::Current().Get<SessionHooks>(); }

User* SessionHooks::User() {
  // An installed hook may itself return null; that is not logged.
  if (user) return user();
  if (!userHookMissingLogged_) {
    userHookMissingLogged_ = true;
    engine::Log::Warning("No session installed: there is no user");
  }
  return nullptr;
}

void SessionHooks::UpdateUsername() {
  if (updateUsername) {
    updateUsername();
    return;
  }
  if (!usernameHookMissingLogged_) {
    usernameHookMissingLogged_ = true;
    engine::Log::Warning("No player bar installed: the user name is not shown");
  }
}

}  // namespace qylvane
