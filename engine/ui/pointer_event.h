// One pointer (a finger, or the mouse as finger 0) as the event system hands it to handlers: where it
// is, where it went down, and which objects took its press and its drag.
#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

struct PointerEvent {
  int fingerId = 0;
  // Screen pixels, origin at the bottom left.
  Vector2 position;
  Vector2 pressPosition;
  // Movement since the previous event of this pointer.
  Vector2 delta;
  // A scroll event's wheel turn in steps (y positive away from the user); zero for other events.
  Vector2 scrollDelta;
  // The object under the pointer (the hit graphic's object), and the objects that took the press and
  // the drag (the handlers found from the hit upwards).
  Ref<GameObject> hit;
  Ref<GameObject> press;
  Ref<GameObject> drag;
  bool dragging = false;
};

}  // namespace engine
