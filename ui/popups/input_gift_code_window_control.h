// The gift-code window: any text that is not empty is a code to try.
#pragma once

#include <string>

#include "ui/popups/code_window_control.h"

namespace qylvane {

class InputGiftCodeWindowControl : public CodeWindowControl {
 public:
  InputGiftCodeWindowControl() : CodeWindowControl({{}, [](const std::string& text) { return !text.empty(); }}) {}
};

}  // namespace qylvane
