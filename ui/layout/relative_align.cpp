/*
 * Recomputes the anchored position from the target's size, with the last size seen as the trigger;
 * a changed offset alone moves nothing.
 */
#include "ui/layout/relative_align.h"

#include "ui/layout/layout_math.h"

namespace qylvane {

void RelativeAlign::Start() { rectTransform = &engine::RectTransform::Of(gameObject()); }

void RelativeAlign::Update() {
  if (!rectTransform || !target) return;
  const engine::Rect r = target->rect();
  const engine::Vector2 size{r.width, r.height};
  if (LayoutMath::Equal(size, targetSize)) return;
  targetSize = size;

  engine::Vector2 at = rectTransform->anchoredPosition();
  const engine::Vector2 min = rectTransform->anchorMin();
  const engine::Vector2 max = rectTransform->anchorMax();
  const engine::Vector2 pivot = rectTransform->pivot();
  // Equal anchors mean the axis is not stretched. Target width 200, pivot 0.5, anchor 0 and offset
  // 10 give 110.
  if (min.x == max.x) at.x = targetSize.x * (pivot.x - min.x) + offset.x;
  if (min.y == max.y) at.y = targetSize.y * (pivot.y - min.y) + offset.y;
  rectTransform->SetAnchoredPosition(at);
}

}  // namespace qylvane
