/*
 * Turns a mask's rectangle and insets into clip rectangles: in its own space, then as world
 * bounds, then intersected with those of the masks above. WorldClipAbove walks up the parents and
 * asks each enabled mask for WorldClipRect, which starts from ClipRect. Softness takes no part in
 * these rectangles.
 */
#include "engine/ui/rect_mask_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RectMask2D::SetSoftness(Vector2 softness) { softness_ = {std::max(softness.x, 0.0f), std::max(softness.y, 0.0f)}; }

std::optional<Rect> RectMask2D::ClipRect() const {
  const auto* rect = dynamic_cast<const RectTransform*>(&transform());
  if (!rect) return std::nullopt;
  const Rect r = rect->rect();
  const float left = r.xMin() + insets_.left;
  // Insets that cross collapse onto the left edge: from 0 to 100 with insets 70 and 60, left is 70
  // and right is max(70, 40), so the width is 0.
  const float right = std::max(left, r.xMax() - insets_.right);
  const float bottom = r.yMin() + insets_.bottom;
  const float top = std::max(bottom, r.yMax() - insets_.top);
  return Rect{left, bottom, right - left, top - bottom};
}

std::optional<Rect> RectMask2D::WorldClipRect() const {
  const std::optional<Rect> local = ClipRect();
  if (!local) return std::nullopt;
  // ClipRect gave a value, so the transform is known to be a RectTransform and the cast needs no
  // check.
  const auto& rect = static_cast<const RectTransform&>(transform());
  rect.UpdateLayout();
  const Vector2 corners[4] = {{local->xMin(), local->yMin()},
                              {local->xMin(), local->yMax()},
                              {local->xMax(), local->yMax()},
                              {local->xMax(), local->yMin()}};
  Vector2 lo{}, hi{};
  for (int i = 0; i < 4; ++i) {
    const Vector3 w = rect.TransformPoint({corners[i].x, corners[i].y, 0});
    // The first corner seeds both bounds; starting from zero would stretch them to the world
    // origin.
    if (i == 0) {
      lo = hi = {w.x, w.y};
      continue;
    }
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

const RectMask2D* RectMask2D::Above(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const RectMask2D* mask = o->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) return mask;
  return nullptr;
}

std::optional<Rect> RectMask2D::WorldClipAbove(const GameObject& object) {
  std::optional<Rect> clip;
  for (const GameObject* o = &object; o; o = o->parent()) {
    const RectMask2D* mask = o->GetComponent<RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    const std::optional<Rect> r = mask->WorldClipRect();
    if (!r) continue;
    if (!clip) {
      clip = r;
      continue;
    }
    const float left = std::max(clip->xMin(), r->xMin());
    const float bottom = std::max(clip->yMin(), r->yMin());
    // Masks that do not meet leave an empty rectangle, which further masks cannot widen again: 0
    // to 10 with 20 to 30 gives left 20 and right max(20, 10).
    const float right = std::max(left, std::min(clip->xMax(), r->xMax()));
    const float top = std::max(bottom, std::min(clip->yMax(), r->yMax()));
    clip = Rect{left, bottom, right - left, top - bottom};
  }
  return clip;
}

}  // namespace engine
