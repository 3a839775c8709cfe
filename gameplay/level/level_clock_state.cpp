/*
 * Derives each answer afresh from the level's flags and the clock's state and changes neither.
 */
#include "gameplay/level/level_clock_state.h"

#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"

namespace qylvane {

bool LevelClockState::Plays(const LevelInformation& info) {
  if (!info.loadOver) return false;
  return !info.progressControl || info.progressControl->isPlaying;
}

// Without a clock this is false even though Plays is true. While prepareToPlay is set, both this
// and CanResume refuse.
bool LevelClockState::CanPause(const LevelInformation& info) {
  const ProgressControl* clock = info.progressControl.Get();
  return info.loadOver && !info.levelOver && clock && clock->isPlaying && !clock->prepareToPlay;
}

bool LevelClockState::CanResume(const LevelInformation& info) {
  const ProgressControl* clock = info.progressControl.Get();
  return info.loadOver && !info.levelOver && clock && !clock->isPlaying && !clock->prepareToPlay;
}

}  // namespace qylvane
