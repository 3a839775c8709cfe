// The time-compatibility flag: when on, the frame clock hands out its smoothed delta even without the
// synchronised song clock. Off until the settings screen's control loads it from the settings store;
// that control's toggle sets it. Kept per runtime.
#pragma once

#include "engine/core/runtime.h"

namespace qylvane {

class TimeCompatibilityControl {
 public:
  static bool TimeCompatibilityModeEnabled() { return engine::Runtime::Current().Get<State>().enabled; }
  static void SetTimeCompatibilityModeEnabled(bool enabled) { engine::Runtime::Current().Get<State>().enabled = enabled; }

 private:
  struct State {
    bool enabled = false;
  };
};

}  // namespace qylvane
