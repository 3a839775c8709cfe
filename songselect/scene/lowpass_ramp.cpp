/*
 * Interpolates by elapsed time, clamped so that a long last frame ends at the target.
 */
#include "songselect/scene/lowpass_ramp.h"

#include <algorithm>

namespace qylvane {

float LowpassRamp::Step(float deltaTime) {
  if (!Running()) return now_;
  elapsed_ += deltaTime;
  now_ = start_ + std::clamp(elapsed_ / kSeconds, 0.0f, 1.0f) * (target_ - start_);
  return now_;
}

}  // namespace qylvane
