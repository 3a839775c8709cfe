// What the first scene sets up at every launch and restart, before any other scene runs: the start
// frame rate, which the frame clock replaces with the display's on its first update.
#pragma once

namespace qylvane {

constexpr int kStartUpTargetFrameRate = 380;

void ApplyStartUpFrameSettings();

}  // namespace qylvane
