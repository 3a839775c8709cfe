// A switch: on or off, flipped by a tap while interactable (its own flag and the canvas groups
// above). Its graphic (a check mark) shows while it is on. onValueChanged runs with the new state
// whenever it changes, by a tap or by code.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Toggle : public Behaviour, public PointerClickHandler {
 public:
  // Scene data: shown (enabled) while on.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool IsInteractable() const;

  EventList<bool>& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEvent& event) override;

 protected:
  // The graphic is usually set after the component is added: it takes the state when the toggle starts.
  void OnEnable() override { ShowState(); }
  void Start() override { ShowState(); }

 private:
  void Set(bool on, bool notify);
  void ShowState();

  bool isOn_ = false;
  bool interactable_ = true;
  EventList<bool> onValueChanged_;
};

}  // namespace engine
