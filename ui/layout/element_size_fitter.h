// Sizes a rectangle to the world-space bounding box of a set of elements (plus an offset), or, in
// subtract mode, makes a stretched rectangle its parent's size less the content's. It rewrites the
// rectangle only on the frame after the measured size has changed.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class ElementSizeFitter : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::RectTransform> rectTransform;
  bool fitWidth = false;
  bool fitHeight = false;
  bool subtractMode = false;
  engine::Vector2 offset{};
  std::vector<engine::Ref<engine::RectTransform>> elements;

  engine::Vector2 lastSize{};
  engine::Ref<engine::RectTransform> lastRectTransform;

 protected:
  void Update() override;
};

}  // namespace qylvane
