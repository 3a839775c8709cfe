/*
 * Enables confirm whenever the changed text is not empty, and delivers either the typed code or an
 * empty text through Close.
 */
#include "ui/popups/input_gift_code_window_control.h"

#include "engine/core/log.h"

namespace qylvane {

void InputGiftCodeWindowControl::Start() {
  WindowControl::Start();
  engine::InputField* field = inputField.Get();
  if (!field) return;
  // Until the first change the button keeps the template's state.
  field->onValueChanged().AddListener([this](const std::string& text) {
    if (engine::Button* button = confirmButton.Get()) button->SetInteractable(!text.empty());
  });
}

void InputGiftCodeWindowControl::Submit() {
  Close([&] {
    // Set before the callback, so the callback can already read it. A window without a field
    // delivers an empty text here too.
    choice = 1;
    if (onComplete) onComplete(inputField ? inputField->text() : std::string());
  });
}

void InputGiftCodeWindowControl::Submit(int32_t result) {
  Close([&] {
    choice = result;
    if (onComplete)
      onComplete(std::string());
    else
      engine::Log::Error("The gift-code window has no completion");
  });
}

}  // namespace qylvane
