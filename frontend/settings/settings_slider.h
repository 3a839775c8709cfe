// An integer slider of the settings scene driven only through its plus and minus buttons: a tap steps
// the value by one on release, a slide up or down from a button moves it one step per step height
// (StepSliderDrag holds the rule). It reacts only while its canvas group takes input and the screen is
// not touch-blocked; setting its value raises OnValueChanged on a change and on the very first set.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_list.h"
#include "engine/ui/rect_transform.h"
#include "frontend/settings/step_slider_drag.h"

namespace qylvane {

class SettingsSlider : public engine::Behaviour {
 public:
  int32_t max = 100;
  int32_t steps = 10;
  engine::Ref<engine::RectTransform> plusCollider;
  engine::Ref<engine::RectTransform> minusCollider;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::EventList<int32_t> OnValueChanged;

  int32_t Value() const { return value_.value(); }
  void SetValue(int32_t value);
  bool dragging() const { return dragging_; }

 protected:
  void Update() override;

 private:
  engine::Routine Drag(int fingerId, bool onPlus, float startHeight);
  bool TakesInput() const;
  static bool Inside(const engine::RectTransform* area, float x, float y);
  float StepHeight() const;
  // The value's rule, made with the scene's maximum the first time it is needed.
  StepSliderValue& State();

  StepSliderValue value_;
  bool made_ = false;
  bool dragging_ = false;
};

}  // namespace qylvane
