// A clickable element: runs its click listeners when tapped while interactable (its own flag and the
// canvas groups above it). Pressing it makes it the event system's selected object.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/event_list.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Button : public Behaviour, public PointerDownHandler, public PointerClickHandler {
 public:
  EventList<>& onClick() { return onClick_; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  // Its own flag, and every canvas group above lets it interact.
  bool IsInteractable() const;

  void OnPointerDown(PointerEvent& event) override;
  void OnPointerClick(PointerEvent& event) override;

 private:
  EventList<> onClick_;
  bool interactable_ = true;
};

}  // namespace engine
