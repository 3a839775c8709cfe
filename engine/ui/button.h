// A clickable element: runs its click listeners when tapped while interactable (its own flag and the
// canvas groups above it). Pressing it makes it the event system's selected object. With a target
// graphic it shows its state: the graphic takes the normal or the disabled colour as its own flag
// changes.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Button : public Behaviour, public PointerDownHandler, public PointerClickHandler {
 public:
  EventList<>& onClick() { return onClick_; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);

  // Optional scene data: the graphic that shows the state, and its two colours.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  // Gives the target graphic the colour of the current state.
  void ApplyState();
  // Its own flag, and every canvas group above lets it interact.
  bool IsInteractable() const;

  void OnPointerDown(PointerEvent& event) override;
  void OnPointerClick(PointerEvent& event) override;

 protected:
  void OnEnable() override { ApplyState(); }

 private:
  EventList<> onClick_;
  bool interactable_ = true;
};

}  // namespace engine
