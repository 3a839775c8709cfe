// What the first scene sets up at every launch and restart, before any other scene runs: the start
// frame rate (the frame clock replaces it with the display's on its first update) and the delta that
// the frame-stepped delays count (the game's frame clock).
#pragma once

namespace qylvane {

constexpr int kStartUpTargetFrameRate = 380;

void ApplyStartUpFrameSettings();

}  // namespace qylvane
