/*
 * Fits the box width to the text, capped by maxWidth unless that is zero.
 */
#include "ui/text/text_size_fitter.h"

namespace qylvane {

void TextSizeFitter::SetLayoutHorizontal() {
  // The width is read just once: afterwards the box holds its fitted width, which would shrink the
  // cap.
  if (!taken_) {
    taken_ = true;
    rectTransform = &engine::RectTransform::Of(gameObject());
    maxWidth = rectTransform->rect().width;
    text = GetComponent<engine::Text>();
  }
  if (!rectTransform || !text) return;
  const float preferred = text->preferredWidth();
  rectTransform->SetSizeWithCurrentAnchors(0, maxWidth > 0.0f && preferred > maxWidth ? maxWidth : preferred);
}

}  // namespace qylvane
