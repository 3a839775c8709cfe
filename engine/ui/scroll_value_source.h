// What a scroll view offers those who follow its movement: the event raised with its normalised
// position (0 to 1 on each axis; x 0 at the left, y 0 at the bottom) whenever that position, the
// content or the viewport changed since the last frame.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/event_list.h"

namespace engine {

class ScrollValueSource {
 public:
  virtual ~ScrollValueSource() = default;
  virtual EventList<Vector2>& onValueChanged() = 0;
};

}  // namespace engine
