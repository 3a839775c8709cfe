/*
 * Registers a copy of `back` on enabling, so setting it later does not change the registration.
 */
#include "ui/navigation/back_action.h"

namespace qylvane {

void BackAction::OnEnable() { onBackIndex_ = BottomBar::Back(back); }

void BackAction::OnDisable() {
  if (onBackIndex_ != 0) BottomBar::RemoveBack(onBackIndex_);
  onBackIndex_ = 0;
}

void BackAction::InvokeManually() {
  if (back) back();
}

}  // namespace qylvane
