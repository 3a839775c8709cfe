// What a component implements to receive pointer events. The event system sends each event to the
// first active and enabled component implementing its handler on the hit object or, failing that, on
// the nearest ancestor that has one (so a button takes the taps on its label).
#pragma once

#include "engine/ui/pointer_event.h"

namespace engine {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // Sent to the object that took the press, wherever the pointer is released.
  virtual void OnPointerUp(PointerEvent& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // Down and up on the same handler, without a drag taken by another object in between.
  virtual void OnPointerClick(PointerEvent& event) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEvent& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEvent& event) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEvent& event) = 0;
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  // The mouse wheel turned over the object (or one below it without a scroll handler of its own).
  virtual void OnScroll(PointerEvent& event) = 0;
};

}  // namespace engine
