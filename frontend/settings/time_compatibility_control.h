// The switch of the frame clock's time-compatibility mode (TimeCompatibilityMode in core): it loads the
// stored choice as it wakes, shows whether the mode is on, and flips and stores it from its button.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane {

class TimeCompatibilityControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> buttonText;

  static bool TimeCompatibilityModeEnabled();
  void ToggleTimeCompatibilityMode();

 protected:
  void Awake() override;
  void Start() override { RefreshTexts(); }

 private:
  void RefreshTexts();
};

}  // namespace qylvane
