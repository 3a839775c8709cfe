/*
 * Eases the dot column toward its target and derives the dots' alphas and offset from the
 * position's fractional part.
 */
#include "frontend/settings/offset_dots.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

float OffsetDots::Step(float now, float target, float deltaTime) {
  if (std::fabs(now - target) < 0.01f) return target;
  return now + (target - now) * std::clamp(15 * deltaTime, 0.0f, 1.0f);
}

OffsetDots::Look OffsetDots::Draw(float now) {
  float a = std::fmod(now, 1.0f);
  // fmod keeps the sign, so -0.25 becomes 0.75.
  if (a < 0) a += 1;
  const float b = 0.4f * a;
  return {{0.2f - b, 0.6f - b, 1 - b, 0.6f + b, 0.2f + b, b - 0.2f}, 16 * a};
}

}  // namespace qylvane
