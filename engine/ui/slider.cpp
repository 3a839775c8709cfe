/*
 * Changes of the value pass through Set, which clamps, rounds, drops what is no change, redraws
 * and then tells the listeners. A press or drag reaches it through Follow, which turns the screen
 * point into a share of the track. UpdateVisuals goes the other way and writes the value's share
 * into the anchors of fill and handle.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"

namespace engine {

bool Slider::IsInteractable() const { return interactable_ && CanvasGroup::Effective(gameObject()).interactable; }

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  Set(value_, true);
  // Set returns early when the value itself stays, yet its share may differ: 5 is half of 0 to 10
  // but a quarter of 0 to 20. Hence the redraw here.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0.0f;
  return InverseLerp(minValue_, maxValue_, value_);
}

void Slider::Set(float value, bool notify) {
  if (!std::isfinite(value)) return;
  // Sorted, since a range may run downwards, such as 10 to 0.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  float v = Clamp(value, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  // Also ends the loop when a listener sets the same value again.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::Follow(Vector2 screen) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.Get())
    track = dynamic_cast<RectTransform*>(handle->parent());
  else if (RectTransform* fill = fillRect.Get())
    track = dynamic_cast<RectTransform*>(fill->parent());
  if (!track) return;
  track->UpdateLayout();
  const Transform::Matrix& m = track->localToWorldMatrix();
  if (m.a * m.d - m.b * m.c == 0.0f) return;
  const Vector3 local = track->InverseTransformPoint({screen.x, screen.y, 0.0f});
  const Rect r = track->rect();
  const int a = axis();
  const float size = a == 0 ? r.width : r.height;
  if (!(size > 0.0f)) return;
  // On a track 200 wide starting at -100, a press at 50 gives 0.75, or 0.25 when reversed.
  float t = Clamp01(((a == 0 ? local.x : local.y) - (a == 0 ? r.xMin() : r.yMin())) / size);
  if (reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float t = normalizedValue();
  const auto with = [a](Vector2 v, float value) {
    (a == 0 ? v.x : v.y) = value;
    return v;
  };
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 min = with(fill->anchorMin(), reversed() ? 1.0f - t : 0.0f);
    Vector2 max = with(fill->anchorMax(), reversed() ? 1.0f : t);
    if (min != fill->anchorMin() || max != fill->anchorMax()) fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    const float at = reversed() ? 1.0f - t : t;
    Vector2 min = with(handle->anchorMin(), at);
    Vector2 max = with(handle->anchorMax(), at);
    if (min != handle->anchorMin() || max != handle->anchorMax()) handle->SetAnchors(min, max);
  }
}

}  // namespace engine
