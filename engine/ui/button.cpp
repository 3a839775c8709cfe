/*
 * Checks the own flag and the canvas groups afresh at both press and click, so a change between
 * the two counts. The colour follows the own flag alone, so a group's change does not recolour the
 * graphic.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine {

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::Effective(gameObject()).interactable; }

void Button::SetInteractable(bool value) {
  interactable_ = value;
  ApplyState();
}

void Button::ApplyState() {
  if (Graphic* graphic = targetGraphic.Get()) graphic->SetColor(interactable_ ? normalColor : disabledColor);
}

void Button::OnPointerDown(PointerEvent&) {
  if (IsInteractable()) EventSystem::Current().SetSelected(&gameObject());
}

void Button::OnPointerClick(PointerEvent&) {
  if (isActiveAndEnabled() && IsInteractable()) onClick_.Invoke();
}

}  // namespace engine
