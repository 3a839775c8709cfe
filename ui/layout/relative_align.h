// Places its own rectangle by a fraction of another rectangle's size: along each axis on which it is
// not stretched, the anchored position follows the target's size times (pivot - anchor), plus an
// offset. It moves only on the frame after the target's size has changed.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class RelativeAlign : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::RectTransform> target;
  engine::Vector2 offset{};

  engine::Vector2 targetSize{};

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace qylvane
