// A page's or panel's back action, registered with the bottom bar exactly while it is enabled, so the
// newest enabled one handles the back key. Enabled before any bar has woken, it registers nothing.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

class BackAction : public engine::Behaviour {
 public:
  BottomBar::BackEvent back;

  // Runs `back` directly, also while the back lock is held (screens that leave a page by code).
  void InvokeManually();

  // 0 while not registered.
  int32_t onBackIndex() const { return onBackIndex_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int32_t onBackIndex_ = 0;
};

}  // namespace qylvane
