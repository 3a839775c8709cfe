/*
 * Measures the active elements' common box in world space, converts it to the rectangle's own
 * units and compares it with the last measurement. Only a difference reaches the size delta, by
 * one of two formulas.
 */
#include "ui/layout/element_size_fitter.h"

#include <algorithm>

#include "ui/layout/layout_math.h"

namespace qylvane {

void ElementSizeFitter::Update() {
  if (!rectTransform || elements.empty()) return;
  // A newly assigned rectangle counts its present size as already measured, so content that fits
  // it causes no write.
  if (rectTransform.Get() != lastRectTransform.Get()) {
    lastRectTransform = rectTransform;
    const engine::Rect r = rectTransform->rect();
    lastSize = {r.width, r.height};
  }

  bool any = false;
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
  for (const auto& element : elements) {
    if (!element || !element->gameObject().activeSelf()) continue;
    const engine::Rect r = element->rect();
    const engine::Vector3 scale = element->lossyScale();
    const engine::Vector3 at = element->position();
    const float l = r.x * scale.x + at.x;
    const float rt = (r.width + r.x) * scale.x + at.x;
    const float b = r.y * scale.y + at.y;
    const float t = (r.height + r.y) * scale.y + at.y;
    // The first active element seeds the box; otherwise the zeros above would stretch it to the
    // world origin.
    if (!any) {
      left = l;
      right = rt;
      bottom = b;
      top = t;
      any = true;
    } else {
      left = std::min(left, l);
      right = std::max(right, rt);
      bottom = std::min(bottom, b);
      top = std::max(top, t);
    }
  }

  const engine::Vector3 ownScale = rectTransform->lossyScale();
  // With no active element the span is 0 and the size is the offset alone.
  const float width = (ownScale.x != 0.0f ? (right - left) / ownScale.x : 0.0f) + offset.x;
  const float height = (ownScale.y != 0.0f ? (top - bottom) / ownScale.y : 0.0f) + offset.y;
  const engine::Vector2 size{width, height};
  if (LayoutMath::Equal(size, lastSize)) return;
  lastSize = size;

  const engine::Vector2 delta = rectTransform->sizeDelta();
  if (subtractMode) {
    rectTransform->SetSizeDelta({fitWidth ? -width : delta.x, fitHeight ? -height : delta.y});
  } else {
    const engine::Rect r = rectTransform->rect();
    // Adds only the shortfall, which works for any anchors: delta 20, current width 120 and wanted
    // width 150 give 50.
    rectTransform->SetSizeDelta(
        {delta.x + (fitWidth ? width - r.width : 0.0f), delta.y + (fitHeight ? height - r.height : 0.0f)});
  }
}

}  // namespace qylvane
