// Binds a canvas to the game's main camera (the app root's) when its object is created.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"

namespace qylvane::behaviours {

class CanvasCameraSetter : public engine::Behaviour {
 public:
  engine::Ref<engine::Canvas> canvas;

 protected:
  void Awake() override;
};

}  // namespace qylvane::behaviours
