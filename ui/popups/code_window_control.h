// A window for typing a code: a text field and a confirm button that can be pressed exactly when the
// typed text is complete by the window's rule. Confirm hands the typed code to `onComplete`; cancel and
// the back key hand it the empty text (its user reads that as cancelled); only the first submit counts,
// so a double confirm delivers one code. The gift-code and the data-transfer windows are this window
// with their own rules.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class CodeWindowControl : public WindowControl {
 public:
  using TextCallback = std::function<void(const std::string& code)>;

  // What a code may hold and when it is complete.
  struct Rule {
    // The field's validator (the character to insert, or 0 to refuse it); none takes every character.
    engine::InputField::Validator validate;
    bool (*complete)(const std::string& text) = nullptr;
  };

  // Takes the code; the base's integer callback stays unused.
  TextCallback onComplete;

  // Scene data.
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> confirmButton;

  void OnCompleted(TextCallback callback) { onComplete = std::move(callback); }

  // The confirm button: submits the field's text.
  void Submit();
  // Cancel and the back key: submits the empty text.
  void Submit(int32_t result) override;

 protected:
  explicit CodeWindowControl(Rule rule) : rule_(std::move(rule)) {}
  void Start() override;

 private:
  Rule rule_;
};

}  // namespace qylvane
