// Sizes its rectangle's height to the height a typesetting effect last used, plus an offset, writing
// the rectangle only when that height has changed.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "ui/text/text_spacing.h"

namespace qylvane {

class TextSpacingHeightMatcher : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<TextSpacing> textSpacing;
  float heightOffset = 0.0f;

  float lastHeight = -1.0f;

 protected:
  void Update() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace qylvane
