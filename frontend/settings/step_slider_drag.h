// The settings step slider's rules as a plain class: an integer from 0 to `max` that raises a change on
// every new value and on its first set; and one drag from its plus or minus button: the value follows
// the finger one step per step height (ties to even), an end reached moves the start so that reversing
// changes the value at once, and a finger that neither changed the value nor left its button steps by
// one on release.
#pragma once

#include <cstdint>
#include <optional>

namespace qylvane {

class StepSliderValue {
 public:
  explicit StepSliderValue(int32_t max = 0) : max_(max < 0 ? 0 : max) {}
  int32_t max() const { return max_; }
  int32_t value() const { return value_; }
  // Clamped; true when a change is to be raised (a new value, or the very first set).
  bool Set(int32_t value);

 private:
  int32_t max_;
  int32_t value_ = 0;
  bool initialized_ = false;
};

class StepSliderDrag {
 public:
  // `stepHeight` in screen pixels (both buttons' height times the vertical scale over the steps).
  StepSliderDrag(bool onPlus, int32_t startValue, float startHeight, float stepHeight, int32_t max);

  // The finger at `height`, `inTarget` whether it is still over its button: the value to set, or none.
  std::optional<int32_t> Move(float height, bool inTarget, int32_t current);
  // The finger lifted (or the drag cut short, `counts` false): the value to set, or none.
  std::optional<int32_t> Release(bool counts, int32_t current) const;
  bool stepOnOver() const { return stepOnOver_; }

 private:
  bool onPlus_;
  int32_t startValue_;
  float startHeight_;
  float stepHeight_;
  int32_t max_;
  bool stepOnOver_ = true;
};

}  // namespace qylvane
