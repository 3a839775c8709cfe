// What the first scene sets up at every launch and restart, before any other scene runs: the start
// frame rate, which the frame clock replaces with the display's on its first update, and, with it, the
// settings read from the settings store at start-up, so that stored choices reach the first level.
#pragma once

namespace qylvane {

constexpr int kStartUpTargetFrameRate = 380;

// The start frame rate alone.
void ApplyStartUpFrameSettings();

// Every start-up step: the frame settings, the play settings (note speed, hit-sound volume, offset)
// and the time-compatibility flag, each loaded from the settings store.
void RunStartUpSteps();

}  // namespace qylvane
