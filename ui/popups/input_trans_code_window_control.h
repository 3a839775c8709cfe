// The data-transfer code window: only the transfer-code characters (six at most, lower case raised),
// and complete at exactly six (TransferCodeRule).
#pragma once

#include "ui/popups/code_window_control.h"
#include "ui/popups/transfer_code_rule.h"

namespace qylvane {

class InputTransCodeWindowControl : public CodeWindowControl {
 public:
  InputTransCodeWindowControl() : CodeWindowControl({&TransferCodeRule::Validate, &TransferCodeRule::IsComplete}) {}
};

}  // namespace qylvane
