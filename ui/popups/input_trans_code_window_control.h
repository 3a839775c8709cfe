// The data-transfer code window: a field that takes only the transfer-code characters (six at most,
// lower case raised) and a confirm button that can be pressed exactly when six are typed. Confirm
// submits the code, cancel and the back key the empty text (its user reads that as cancelled).
#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class InputTransCodeWindowControl : public WindowControl {
 public:
  using TextCallback = std::function<void(const std::string& code)>;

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
  void Start() override;
};

}  // namespace qylvane
