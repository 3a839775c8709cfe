// The gift-code window: a text field and a confirm button that can be pressed exactly when something
// is typed. Confirm hands the typed code to `onComplete`, cancel and the back key the empty text; only
// the first submit counts, so a double confirm delivers one code.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class InputGiftCodeWindowControl : public WindowControl {
 public:
  using TextCallback = std::function<void(const std::string& code)>;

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
  void Start() override;
};

}  // namespace qylvane
