/*
 * Keeps the flag and the check mark in step by sending taps through `SetIsOn`.
 */
#include "online/account/account_toggle.h"

namespace qylvane::account {

void AccountToggle::SetIsOn(bool on) {
  isOn_ = on;
  if (checkmark) checkmark->gameObject().SetActive(on);
}

void AccountToggle::OnPointerClick(engine::PointerEvent&) { SetIsOn(!isOn_); }

}  // namespace qylvane::account
