/*
 * Ties the confirm button to the window's rule and sends both ways of submitting through Close.
 */
#include "ui/popups/code_window_control.h"

namespace qylvane {

void CodeWindowControl::Start() {
  WindowControl::Start();
  engine::InputField* field = inputField.Get();
  if (!field) return;
  if (rule_.validate) field->SetValidator(rule_.validate);
  const auto refresh = [this](const std::string& text) {
    if (engine::Button* button = confirmButton.Get()) button->SetInteractable(rule_.complete && rule_.complete(text));
  };
  field->onValueChanged().AddListener(refresh);
  // The listener hears only changes, so this call sets the button for the text already there. A
  // rule without `complete` keeps it disabled.
  refresh(field->text());
}

void CodeWindowControl::Submit() {
  Close([&] {
    choice = 1;
    if (onComplete) onComplete(inputField ? inputField->text() : std::string());
  });
}

void CodeWindowControl::Submit(int32_t result) {
  Close([&] {
    choice = result;
    if (onComplete) onComplete(std::string());
  });
}

}  // namespace qylvane
