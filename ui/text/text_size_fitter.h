// Sizes a text's box to its content up to a maximum width: the box takes the text's preferred width,
// or the maximum (its width when first laid out) when the text is wider.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qylvane {

class TextSizeFitter : public engine::Behaviour {
 public:
  // Scene data.
  float maxWidth = 0.0f;

  // The horizontal and vertical layout passes (run after every frame's updates).
  void SetLayoutHorizontal();
  void SetLayoutVertical() {}

 protected:
  void LateUpdate() override { SetLayoutHorizontal(); }

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Text> text;
  bool taken_ = false;
};

}  // namespace qylvane
