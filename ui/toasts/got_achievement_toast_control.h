// The toast of a new achievement: its name beside a badge.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/toasts/toast_control_base.h"

namespace qylvane {

class GotAchievementToastControl : public ToastControlBase {
 public:
  engine::Ref<engine::Text> nameText;

  void SetName(std::string name);
  float DestroyDelay() const override { return 3.5f; }
};

}  // namespace qylvane
