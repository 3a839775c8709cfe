// An on/off switch of the account window (the privacy-policy agreement): a tap flips it, and its check
// mark shows while it is on.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"

namespace qylvane::account {

class AccountToggle : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  engine::Ref<engine::Image> checkmark;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void OnPointerClick(engine::PointerEvent& event) override;

 private:
  bool isOn_ = false;
};

}  // namespace qylvane::account
