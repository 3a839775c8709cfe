// What the game-server commands and the balances need of services built above them: the session's
// current user record and the player bar's name display. The session and the player bar install these
// when they start; until then there is no user and the name is not shown, each noted once in the log.
// A runtime service: `SessionHooks::Current()`.
#pragma once

#include <functional>

#include "online/session/user.h"

namespace qylvane {

class SessionHooks {
 public:
  static SessionHooks& Current();

  // The current user record, the one object every service updates; null without a user.
  std::function<qylvane::User*()> user;
  // Shows the current user's name in the player bar when one exists.
  std::function<void()> updateUsername;

  // The current user, or null.
  qylvane::User* User();
  void UpdateUsername();

 private:
  bool userHookMissingLogged_ = false;
  bool usernameHookMissingLogged_ = false;
};

}  // namespace qylvane
