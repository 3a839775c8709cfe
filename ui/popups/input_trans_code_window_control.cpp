/*
 * Wires the transfer-code field to TransferCodeRule: Start installs the validator and ties the
 * confirm button to the completeness of the text. Both Submit overloads hand Close the step that
 * sets choice and passes on the text.
 */
#include "ui/popups/input_trans_code_window_control.h"

#include "ui/popups/transfer_code_rule.h"

namespace qylvane {

void InputTransCodeWindowControl::Start() {
  WindowControl::Start();
  engine::InputField* field = inputField.Get();
  if (!field) return;
  field->SetValidator(&TransferCodeRule::Validate);
  const auto refresh = [this](const std::string& text) {
    if (engine::Button* button = confirmButton.Get()) button->SetInteractable(TransferCodeRule::IsComplete(text));
  };
  field->onValueChanged().AddListener(refresh);
  // The listener runs on changes alone, so the button needs one call for the text already there.
  refresh(field->text());
}

void InputTransCodeWindowControl::Submit() {
  Close([&] {
    choice = 1;
    if (onComplete) onComplete(inputField ? inputField->text() : std::string());
  });
}

void InputTransCodeWindowControl::Submit(int32_t result) {
  Close([&] {
    choice = result;
    if (onComplete) onComplete(std::string());
  });
}

}  // namespace qylvane
