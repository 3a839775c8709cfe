/*
 * Answers whether level time runs: false until loading is over, then isPlaying, or true without a
 * progressControl.
 */
#include "gameplay/level_clock_state.h"

#include "gameplay/level_information.h"
#include "gameplay/progress_control.h"

namespace qylvane {

bool LevelClockState::Plays(const LevelInformation& info) {
  if (!info.loadOver) return false;
  return !info.progressControl || info.progressControl->isPlaying;
}

}  // namespace qylvane
