// A scene's way to show or hide the bottom bar's back button.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane::behaviours {

class GameUIService : public engine::Behaviour {
 public:
  void SetBackButtonShow(bool show);
};

}  // namespace qylvane::behaviours
