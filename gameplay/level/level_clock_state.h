// Whether the level's moving parts advance this frame: the level is built and its clock plays.
// Canvases, camera and challenge time read it once per frame.
#pragma once

namespace qylvane {

class LevelInformation;

class LevelClockState {
 public:
  // The builder has finished and the clock follows the song (or no clock is set, as in a scene that
  // drives the times itself).
  static bool Plays(const LevelInformation& info);
};

}  // namespace qylvane
