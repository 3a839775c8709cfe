/*
 * Ties registration to the object's lifetime, running each mode's own hook after it.
 */
#include "gameplay/modes/in_level_controller.h"

#include "engine/core/log.h"
#include "gameplay/modes/in_level_control.h"

namespace qylvane {

void InLevelController::Awake() {
  if (InLevelControl* control = InLevelControl::Instance()) {
    control->Register(*this);
  } else {
    // Without a control the error is only logged; the mode's hook below still runs.
    engine::Log::Error("No InLevelControl to register mode controller '" + gameObject().name() + "' with");
  }
  ControllerAwake();
}

void InLevelController::OnDestroy() {
  if (InLevelControl* control = InLevelControl::Instance()) control->Unregister(*this);
  ControllerDestroyed();
}

}  // namespace qylvane
