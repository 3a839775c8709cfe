// A button's way to go back: runs the bottom bar's back action exactly as the back key would.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane::behaviours {

class BackInvoker : public engine::Behaviour {
 public:
  void InvokeBack();
};

}  // namespace qylvane::behaviours
