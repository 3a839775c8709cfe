/*
 * Sets the engine's target frame rate, then has the settings classes load their stored values; no
 * state is kept here between calls.
 */
#include "core/app/start_up_frame_settings.h"

#include "core/save/settings_control.h"
#include "core/save/time_compatibility_mode.h"
#include "engine/core/time.h"

namespace qylvane {

void ApplyStartUpFrameSettings() { engine::Time::Current().SetTargetFrameRate(kStartUpTargetFrameRate); }

void RunStartUpSteps() {
  ApplyStartUpFrameSettings();
  SettingsControl::Current().LoadSettings();
  TimeCompatibilityMode::LoadTimeCompatibilityModeEnabled();
}

}  // namespace qylvane
