// The challenge screen's own step from a chosen challenge level into its mode controller: reads the
// chart text "chart.challenge." + chartId + ".Chart" into its record and hands the controller the
// parameters of a challenge run (gameplay id "challenge_play", no catalogue level, difficulty 0, the
// easiest class's judge windows, the music "challenge." + chartId) with the level. No "game_start":
// a challenge run has no gameplay id from the server.
#pragma once

#include <functional>
#include <string>

#include "core/catalogue/challenge_level_info.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "gameplay/modes/challenge_in_level_controller.h"

namespace qylvane {

class ChallengeLevelStart {
 public:
  // Called with false on failure (the challenge screen's form of the song selection's callback).
  using FailedCallback = std::function<void(bool)>;

  static std::string ChartKey(const ChallengeLevelInfo& level) { return "chart.challenge." + level.chartId + ".Chart"; }
  static std::string MusicId(const ChallengeLevelInfo& level) { return "challenge." + level.chartId; }

  // A frame-stepped routine; `onFailed` (may be empty) is called once on failure and never on success.
  // The chart text handle is released once on every path; a chart that cannot be played drops its
  // downloaded copy with it.
  static engine::Routine LoadLevel(ChallengeLevelInfo level, engine::Ref<ChallengeInLevelController> controller,
                                   FailedCallback onFailed);
};

}  // namespace qylvane
