#include "gameplay/level/level_clock_state.h"

#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"

namespace qylvane {

bool LevelClockState::Plays(const LevelInformation& info) {
  if (!info.loadOver) return false;
  return !info.progressControl || info.progressControl->isPlaying;
}

}  // namespace qylvane
