// The time-compatibility flag: when on, the frame clock hands out its smoothed delta even without the
// synchronised song clock. Off until it is loaded from the settings store (bool
// "TimeCompatibilityModeEnabled"): by the settings scene's switch (frontend) when it is made, and
// already by the start-up steps, so that a stored choice counts from the first frame. Kept per runtime.
#pragma once

#include "engine/core/runtime.h"

namespace qylvane {

class TimeCompatibilityMode {
 public:
  static bool TimeCompatibilityModeEnabled() { return engine::Runtime::Current().Get<State>().enabled; }
  static void SetTimeCompatibilityModeEnabled(bool enabled) {
    engine::Runtime::Current().Get<State>().enabled = enabled;
  }
  // The stored flag, false when none is stored.
  static void LoadTimeCompatibilityModeEnabled();

 private:
  struct State {
    bool enabled = false;
  };
};

}  // namespace qylvane
