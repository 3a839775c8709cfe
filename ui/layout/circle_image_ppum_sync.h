// Keeps a sliced, rounded image round at any height: the image's pixels-per-unit multiplier follows
// 512 / the rectangle's height, so the corner slices always span the full half height.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class CircleImagePPUMSync : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::RectTransform> rectTransform;

  float lastHeight = 0.0f;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Apply();

  engine::Ref<engine::Image> image;
};

}  // namespace qylvane
