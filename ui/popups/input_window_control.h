// A popup window with a single-line text field: confirm submits the typed text, cancel and the back
// key submit the empty text. The template has two button rows, with and without a cancel button;
// `SetWindow` switches on one of them.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/input_field.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class InputWindowControl : public WindowControl {
 public:
  using TextCallback = std::function<void(const std::string& input)>;

  // The submitted text.
  std::string input;
  // Takes the text; the base's integer callback stays unused.
  TextCallback onComplete;

  // Scene data.
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Text> placeholder;
  engine::Ref<engine::GameObject> noCancelButton;
  engine::Ref<engine::GameObject> withCancelButton;

  void SetWindow(std::string title, std::string tipText, std::string placeholderText, TextCallback onComplete,
                 bool hasCancelButton);
  // Installs a per-character validator on the field.
  InputWindowControl& SetOnValidateInput(engine::InputField::Validator validator);

  // The confirm button: submits the field's text.
  void Submit();
  // Cancel and the back key: submits the empty text, whatever the value.
  void Submit(int32_t result) override;

  // Runs the continuation with `input` once the window is submitted.
  void Await(std::function<void(const std::string& input)> continuation);
};

}  // namespace qylvane
