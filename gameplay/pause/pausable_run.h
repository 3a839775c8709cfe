// What a pause screen needs of the mode controller whose run it pauses: the calls that pause, resume
// and skip the run, its level-over time, its pause hint, and its level (whose clock says whether a pause
// or a resume would be taken now). The normal and the challenge mode controllers implement it and hand
// themselves to their pause screen.
#pragma once

namespace qylvane {

class LevelInformation;

class PausableRun {
 public:
  virtual ~PausableRun() = default;

  // The level clock stops.
  virtual void Pause() = 0;
  // The level clock counts down and plays on.
  virtual void Resume() = 0;
  // The player ends the run from the pause screen.
  virtual void Skip() = 0;
  virtual void SetLevelOverTime(float seconds) = 0;
  // Shows again the hint that tells how to pause.
  virtual void RestartPauseHint() = 0;
  // The running level; null before it starts and once its scene is gone.
  virtual LevelInformation* PausedLevel() const = 0;
};

}  // namespace qylvane
