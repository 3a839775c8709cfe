// The static-card badge: shown while static cards wait to be handed out at the next exchange, the own
// card has a layout and renaming is not switched off.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "online/session/user.h"

namespace qylvane {

class StaticQylcardTag : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> tagObject;

  static bool Shows(const User& user, bool renameUnavailable);
  void CheckStaticQylcard();

 protected:
  void Start() override { CheckStaticQylcard(); }
};

}  // namespace qylvane
