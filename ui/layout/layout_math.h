// The approximate equality the layout fixers compare sizes with: below 0.00001 apart, squared in
// single precision, so a size that only jitters in its last bits does not count as a change.
#pragma once

#include "engine/core/math.h"

namespace qylvane {

struct LayoutMath {
  static constexpr float kEqualSquared = 9.9999994e-11f;

  static bool Equal(engine::Vector2 a, engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < kEqualSquared;
  }
  static bool Equal(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kEqualSquared;
  }
};

}  // namespace qylvane
