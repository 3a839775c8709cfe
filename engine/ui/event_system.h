// Pointer events for the canvases (a runtime service): each frame, after the input has been
// processed, the touches (the mouse is finger 0) become down, up, click and drag events sent to the
// top-most raycast target under the pointer and up its ancestors to the first handler; and the
// selected object (the last pressed button).
//
// Per pointer: down goes to the first PointerDownHandler from the hit upwards, and that object (or the
// first click handler if none handles down) takes the press. The first drag handler from the hit
// upwards is the drag candidate; a move beyond dragThreshold pixels from the press begins the drag
// (OnBeginDrag, then OnDrag on every move, OnEndDrag at release). A drag taken by another object than
// the press cancels the press (its OnPointerUp at once, no click). Release: OnPointerUp to the press,
// then OnPointerClick when the click handler under the pointer is the press. A canceled touch ends
// like a release but never clicks. A turn of the mouse wheel goes to the first ScrollHandler from the
// object under the pointer upwards.
#pragma once

#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class EventSystem {
 public:
  // Input-stage order of the pointer hook: after the input processing (order 0).
  static constexpr int kInputOrder = 100;

  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& Current();

  GameObject* selected() const { return selected_.Get(); }
  void SetSelected(GameObject* object) { selected_ = object; }

  // Screen pixels a pointer must move from its press before a drag begins.
  float dragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // The frame's work: lays out the canvases and turns the input's touches into events (the hook
  // calls it; positions are scaled from the input's screen to the canvases' screen when they differ).
  void Process();

  // The same events fed directly (screen pixels of the canvases' screen).
  void PointerDown(int fingerId, Vector2 position);
  void PointerMove(int fingerId, Vector2 position);
  void PointerUp(int fingerId, Vector2 position, bool canceled = false);
  // A wheel turn of `steps` at a screen point.
  void Scroll(Vector2 position, Vector2 steps);

  // Whether a pointer is down.
  bool IsPointerDown(int fingerId) const;

 private:
  struct Pointer {
    PointerEvent event;
    Ref<GameObject> clickTarget;  // the click handler found at the press
    Ref<GameObject> dragCandidate;
  };
  Pointer* Find(int fingerId);

  std::vector<Pointer> pointers_;
  Ref<GameObject> selected_;
  float dragThreshold_ = 10.0f;
  FrameLoop::HookId hook_ = 0;
};

}  // namespace engine
