/*
 * Adds the offset to the effect's reported height and compares the sum with lastHeight, so an
 * unchanged layout costs no rectangle write.
 */
#include "ui/text/text_spacing_height_matcher.h"

namespace qylvane {

void TextSpacingHeightMatcher::Update() {
  if (!textSpacing) return;
  if (!rectTransform) rectTransform = &engine::RectTransform::Of(gameObject());
  const float h = textSpacing->PrefferedHeight + heightOffset;
  if (h == lastHeight) return;
  lastHeight = h;
  engine::Vector2 delta = rectTransform->sizeDelta();
  delta.y = h;
  rectTransform->SetSizeDelta(delta);
}

}  // namespace qylvane
