/*
 * Keeps no copy of the switch: every read goes to TimeCompatibilityMode, which Awake loads before
 * Start writes the texts.
 */
#include "frontend/settings/time_compatibility_control.h"

#include "core/save/save_management.h"
#include "core/save/time_compatibility_mode.h"
#include "core/text/multi_language_service.h"

namespace qylvane {

bool TimeCompatibilityControl::TimeCompatibilityModeEnabled() {
  return TimeCompatibilityMode::TimeCompatibilityModeEnabled();
}

void TimeCompatibilityControl::Awake() { TimeCompatibilityMode::LoadTimeCompatibilityModeEnabled(); }

void TimeCompatibilityControl::ToggleTimeCompatibilityMode() {
  const bool enabled = !TimeCompatibilityModeEnabled();
  TimeCompatibilityMode::SetTimeCompatibilityModeEnabled(enabled);
  SaveManagement::Current().SaveBool(SaveManagement::kTimeCompatibilityModeEnabled, enabled);
  // The texts are read back from the mode, so this has to come after the set.
  RefreshTexts();
}

void TimeCompatibilityControl::RefreshTexts() {
  const bool enabled = TimeCompatibilityModeEnabled();
  const std::string state = MultiLanguageService::GetLocaleText(enabled ? "system.enabled" : "system.disabled");
  if (titleText) titleText->SetText(MultiLanguageService::FormatLocaleText("system.timeCompatibilityMode", {state}));
  // The title names the present state and the button the opposite action: with the mode on, they
  // use system.enabled and system.disable.
  if (buttonText)
    buttonText->SetText(MultiLanguageService::GetLocaleText(enabled ? "system.disable" : "system.enable"));
}

}  // namespace qylvane
