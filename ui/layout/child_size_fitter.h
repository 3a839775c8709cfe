// Copies another rectangle's size delta onto its own, per axis, every frame: a frame or backing that
// follows the size of the element it frames.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class ChildSizeFitter : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::RectTransform> target;
  bool matchWidth = false;
  bool matchHeight = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace qylvane
