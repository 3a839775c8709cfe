/*
 * Turns touches on the plus and minus rects into whole steps of one value. Update claims the first
 * finger that lands on a button and hands it to the Drag routine, which asks StepSliderDrag each
 * frame for a new value and stores it through SetValue. While dragging_ is up no second finger is
 * taken.
 */
#include "frontend/settings/settings_slider.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {

namespace {

engine::Input& Touches() { return engine::Runtime::Current().Get<engine::Input>(); }

}  // namespace

StepSliderValue& SettingsSlider::State() {
  // The rule is made late because max is set after construction; a change of max after this first
  // call does not reach it.
  if (!made_) {
    value_ = StepSliderValue(max);
    made_ = true;
  }
  return value_;
}

void SettingsSlider::SetValue(int32_t value) {
  if (State().Set(value)) OnValueChanged.Invoke(value_.value());
}

bool SettingsSlider::TakesInput() const {
  if (TouchBlocker::Blocked()) return false;
  const engine::CanvasGroup* group = canvasGroup.Get();
  if (!group) return true;
  const engine::CanvasGroupState state = engine::CanvasGroup::Effective(group->gameObject());
  return state.interactable && state.blocksRaycasts;
}

bool SettingsSlider::Inside(const engine::RectTransform* area, float x, float y) {
  if (!area) return false;
  const auto corners = area->WorldCorners();
  return x >= corners[0].x && x <= corners[2].x && y >= corners[0].y && y <= corners[2].y;
}

// Adds both button heights, so two buttons 100 high with 10 steps give 200 / 10 = 20 per step.
float SettingsSlider::StepHeight() const {
  float height = 0;
  for (const engine::RectTransform* area : {plusCollider.Get(), minusCollider.Get()}) {
    if (!area) continue;
    const auto corners = area->WorldCorners();
    height += corners[2].y - corners[0].y;
  }
  return height / static_cast<float>(steps > 0 ? steps : 1);
}

void SettingsSlider::Update() {
  if (dragging_ || !TakesInput()) return;
  for (const engine::Touch& touch : Touches().Touches()) {
    if (touch.phase != engine::TouchPhase::Began || !std::isfinite(touch.x) || !std::isfinite(touch.y)) continue;
    const bool onPlus = Inside(plusCollider.Get(), touch.x, touch.y);
    if (!onPlus && !Inside(minusCollider.Get(), touch.x, touch.y)) continue;
    // Raised before the routine starts: if Drag ended within its first step, raising it afterwards
    // would lock the slider.
    dragging_ = true;
    StartRoutine(Drag(touch.fingerId, onPlus, touch.y), "SettingsSliderDrag");
    return;
  }
}

engine::Routine SettingsSlider::Drag(int fingerId, bool onPlus, float startHeight) {
  StepSliderDrag drag(onPlus, State().value(), startHeight, StepHeight(), max);
  const engine::RectTransform* target = onPlus ? plusCollider.Get() : minusCollider.Get();
  for (;;) {
    const std::optional<engine::Touch> touch = Touches().FindTouch(fingerId);
    if (!touch || !touch->InProgress() || !TakesInput()) {
      // A lifted finger, a lost one and blocked input all end here, and Release is told whether
      // input is still taken.
      if (const std::optional<int32_t> step = drag.Release(TakesInput(), value_.value())) SetValue(*step);
      break;
    }
    if (const std::optional<int32_t> next = drag.Move(touch->y, Inside(target, touch->x, touch->y), value_.value()))
      SetValue(*next);
    co_await engine::NextFrame();
  }
  dragging_ = false;
}

}  // namespace qylvane
