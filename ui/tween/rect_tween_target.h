// One extra target of a rect transform tween: a value of one to four components that follows the
// tween's width progress from `start` to `end` and is handed to the event of its dimension (a mask's
// size, a shadow, a corner radius).
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/ui/event_list.h"

namespace qylvane {

struct RectTweenTarget {
  int32_t dimension = 1;  // 1 to 4; any other value receives nothing
  engine::Vector4 start;
  engine::Vector4 end;
  engine::EventList<float> onUpdateFloat;
  engine::EventList<engine::Vector2> onUpdateVector2;
  engine::EventList<engine::Vector3> onUpdateVector3;
  engine::EventList<engine::Vector4> onUpdateVector4;

  // `t` is clamped to 0..1; the first `dimension` components of start + (end - start) x t go out.
  void Update(float t);
};

}  // namespace qylvane
