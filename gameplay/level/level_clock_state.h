// Whether the level's moving parts advance this frame: the level is built and its clock plays.
// Canvases, camera and challenge time read it once per frame; the pause screens ask it whether a pause
// or a resume would be taken now.
#pragma once

namespace qylvane {

class LevelInformation;

class LevelClockState {
 public:
  // The builder has finished and the clock follows the song (or no clock is set, as in a scene that
  // drives the times itself).
  static bool Plays(const LevelInformation& info);
  // The clock plays with no start or resume pending and the run is not over: a pause stops it.
  static bool CanPause(const LevelInformation& info);
  // The clock stands paused with no resume pending and the run is not over: a resume counts down.
  static bool CanResume(const LevelInformation& info);
};

}  // namespace qylvane
