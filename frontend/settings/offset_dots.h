// The offset slider's six dots as a plain rule: the column follows the offset / 5 by clamp(15 x dt) of
// the way each frame, and one whole unit scrolls it through one 16-unit cycle while the dots fade.
#pragma once

#include <array>

namespace qylvane {

class OffsetDots {
 public:
  // top1, top2, top3, bottom3, bottom2, bottom1.
  struct Look {
    std::array<float, 6> alphas{};
    float y = 0;
  };
  static float Step(float now, float target, float deltaTime);
  static Look Draw(float now);
};

}  // namespace qylvane
