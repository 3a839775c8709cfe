/*
 * Taps and code share one setter, which ignores an unchanged value.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/canvas_group.h"

namespace engine {

bool Toggle::IsInteractable() const { return interactable_ && CanvasGroup::Effective(gameObject()).interactable; }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  // Comes before the listeners, so they find the graphic already matching the new state.
  ShowState();
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
