// Destroys another component and then itself once `destroyAfterSec` of the game's frame clock have
// passed since its first frame (a paused clock pauses it); when that component is already gone it only
// destroys itself.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane::behaviours {

class DestroyComponent : public engine::Behaviour {
 public:
  float destroyAfterSec = 0;
  engine::Ref<engine::Component> component;

 protected:
  void Update() override;

 private:
  float _time = 0;
};

}  // namespace qylvane::behaviours
