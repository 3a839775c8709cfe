/*
 * Move and Release only propose a value and never store it: the caller passes the slider's present
 * value as `current` and applies what comes back.
 */
#include "frontend/settings/step_slider_drag.h"

#include <algorithm>

#include "engine/text/rounding.h"

namespace qylvane {

bool StepSliderValue::Set(int32_t value) {
  const int32_t clamped = std::clamp(value, 0, max_);
  const bool raise = !initialized_ || clamped != value_;
  initialized_ = true;
  value_ = clamped;
  return raise;
}

StepSliderDrag::StepSliderDrag(bool onPlus, int32_t startValue, float startHeight, float stepHeight, int32_t max)
    : onPlus_(onPlus),
      startValue_(startValue),
      startHeight_(startHeight),
      stepHeight_(stepHeight > 0 ? stepHeight : 1.0f),
      max_(max) {}

std::optional<int32_t> StepSliderDrag::Move(float height, bool inTarget, int32_t current) {
  float v = (height - startHeight_) / stepHeight_ + static_cast<float>(startValue_);
  if (v > static_cast<float>(max_)) {
    // With max 10, start value 8, start height 100 and step 20, a finger at 200 gives 13, so the
    // start moves by 60 to 160; back at 180 the value is already 9.
    startHeight_ += stepHeight_ * (v - static_cast<float>(max_));
    v = static_cast<float>(max_);
  } else if (v < 0) {
    startHeight_ -= stepHeight_ * -v;
    v = 0;
  }
  const int32_t next = engine::RoundHalfToEvenToInt(v);
  if (next != current) {
    // One change ends the step on release for good, even if the finger returns to its start.
    stepOnOver_ = false;
    return next;
  }
  if (stepOnOver_ && !inTarget) stepOnOver_ = false;
  return std::nullopt;
}

std::optional<int32_t> StepSliderDrag::Release(bool counts, int32_t current) const {
  if (!stepOnOver_ || !counts) return std::nullopt;
  const int32_t next = std::clamp(current + (onPlus_ ? 1 : -1), 0, max_);
  if (next == current) return std::nullopt;
  return next;
}

}  // namespace qylvane
