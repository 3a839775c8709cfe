// One finger as the judge sees it: where it is, whether it touched in this poll, and the exact moment
// it first touched (real time since start-up), kept for as long as it stays down.
#pragma once

#include "engine/core/math.h"

namespace qylvane {

struct LowLevelTouch {
  // Pixels, origin at the bottom left.
  engine::Vector2 screenPosition{};
  // Seconds on the engine's real-time clock since start-up.
  double startTime = 0;
  // Touched in this poll.
  bool began = false;
  int touchId = 0;
  // Seen in this poll.
  bool exist = false;
};

}  // namespace qylvane
