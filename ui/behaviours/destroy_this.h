// Destroys its own object once `destroyAfterSec` of the game's frame clock have passed since its first
// frame; a limit of 0 destroys it in its first frame.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane::behaviours {

class DestroyThis : public engine::Behaviour {
 public:
  float destroyAfterSec = 0;

 protected:
  void Update() override;

 private:
  float _time = 0;
};

}  // namespace qylvane::behaviours
