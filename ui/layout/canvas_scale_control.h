// Switches the canvas scaler's width-or-height match by the screen's aspect ratio: one match for
// screens narrower than the boundary (9:16 by default), another for the rest.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_scaler.h"

namespace qylvane {

class CanvasScaleControl : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::CanvasScaler> canvasScaler;
  float boundary = 0.5625f;
  engine::Vector2 matchWidthOrHeight{0.0f, 0.5f};

  float _screenWidth = 0.0f;
  float _screenHeight = 0.0f;

 protected:
  void Update() override;
};

}  // namespace qylvane
