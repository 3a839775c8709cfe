#include "gameplay/level_clock_state.h"

#include "gameplay/level_information.h"

namespace qylvane {

bool LevelClockState::Plays(const LevelInformation& info) {
  if (!info.loadOver) return false;
  return true;
}

}  // namespace qylvane
