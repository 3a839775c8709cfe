/*
 * Replaces the runtime's current flag with the stored one; an absent or unreadable entry turns it
 * off.
 */
#include "core/save/time_compatibility_control.h"

#include "core/save/save_management.h"

namespace qylvane {

void TimeCompatibilityControl::LoadTimeCompatibilityModeEnabled() {
  SetTimeCompatibilityModeEnabled(
      SaveManagement::Current().LoadBool(SaveManagement::kTimeCompatibilityModeEnabled, false));
}

}  // namespace qylvane
