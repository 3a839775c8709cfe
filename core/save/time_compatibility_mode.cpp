/*
 * Copies the saved switch into the runtime's state, so reading the flag needs no store access.
 */
#include "core/save/time_compatibility_mode.h"

#include "core/save/save_management.h"

namespace qylvane {

void TimeCompatibilityMode::LoadTimeCompatibilityModeEnabled() {
  SetTimeCompatibilityModeEnabled(
      SaveManagement::Current().LoadBool(SaveManagement::kTimeCompatibilityModeEnabled, false));
}

}  // namespace qylvane
