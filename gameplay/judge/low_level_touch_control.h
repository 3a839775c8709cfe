// Polls the touch screen once per frame when the judge asks, and keeps the fingers currently down in
// order of first appearance, each with the moment it touched. While enabled, the input system
// processes its events only on this poll, so the judge sees touches at its own point in the frame.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "gameplay/judge/low_level_touch.h"

namespace engine {
class ScriptedInputSource;
}

namespace qylvane {

class LevelInformation;

class LowLevelTouchControl : public engine::Behaviour {
 public:
  std::vector<LowLevelTouch> touches;

  // One poll: processes the input system's pending events and refreshes `touches`.
  void UpdateTouch();

  // Plays `source` on the level's judging clock: an event at `t` takes effect in the first poll whose
  // synchronised level time has reached `t`, and its touch starts at `t` as the judge reads it. While
  // the clock is paused the script's time runs on in real time, and the time paused counts from then on.
  static void DriveScript(engine::ScriptedInputSource& source, LevelInformation& levelInformation);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qylvane
