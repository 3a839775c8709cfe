// Scales a rectangle to the screen's aspect ratio from a design size: covering the screen (Expand),
// fitting inside it (Shrink), or matching the design width or height to the rectangle's own size.
// It rescales only on the frame after the aspect ratio has changed.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class UIScaleControl : public engine::Behaviour {
 public:
  enum class ScaleType : int32_t { Expand = 0, Shrink = 1, FixedWidth = 2, FixedHeight = 3 };

  // Scene data.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 targetSize{};
  ScaleType scaleType = ScaleType::Expand;

  float _lastRatio = 0.0f;

 protected:
  void Update() override;
};

}  // namespace qylvane
