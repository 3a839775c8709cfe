// The files a play writes for other tools: the run's result as one JSON object and the judgements the
// controller received as a JSON array. Their forms are fixed; tools read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "gameplay/modes/inside_level_result.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane::app {

// What a challenge run adds to its report: the level played, whether it passed (neither crashed nor
// left early) and its dots.
struct ChallengeOutcome {
  int32_t levelId = 0;
  bool passed = false;
  int dots = 0;
};

// The result's fields by name in declaration order (`level` and `chartInfo` as their ids, null when
// absent; `songFailed` aside, since a run whose song could not play has no report), then "completeRate"
// (1 = 100 %), "stars" (a challenge run's are its dots) and "score" (as the song selection scores the run
// after the play); a challenge run then adds "passed" and "dots".
std::string ReportJson(const InsideLevelResult& result, float completeRate, int stars,
                       const std::optional<ChallengeOutcome>& challenge = std::nullopt);
// [{"type": judge type, "deltaTime": timing error, "time": song time of the frame}, ...]
std::string JudgementsJson(const std::vector<NormalModeInLevelController::ReceivedJudgement>& judgements);

// The result as a player reads it, on one line: the level and its difficulty class, the completion
// rate in per cent, the stars and the counts ("lumen EZ: 120.00 %, 7 stars, max perfect 12, ..."); a
// challenge run names its level and gives its dots and whether it passed ("challenge 1002: 98.00 %,
// 5 dots, passed, max perfect 0, ...").
std::string ResultLine(const InsideLevelResult& result, float completeRate, int stars,
                       const std::optional<ChallengeOutcome>& challenge = std::nullopt);

// Writes `text` and a line feed to `path`.
engine::Result<void> WriteTextFile(const std::string& path, const std::string& text);

}  // namespace qylvane::app
