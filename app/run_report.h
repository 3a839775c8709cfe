// The files a play writes for other tools: the run's result as one JSON object and the judgements the
// controller received as a JSON array. Their forms are fixed; tools read them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/result.h"
#include "gameplay/modes/inside_level_result.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane::app {

// The result's fields by name in declaration order (`level` and `chartInfo` as their ids, null when
// absent), then "completeRate" (1 = 100 %) and "stars".
std::string ReportJson(const InsideLevelResult& result, float completeRate, int stars);
// [{"type": judge type, "deltaTime": timing error, "time": song time of the frame}, ...]
std::string JudgementsJson(const std::vector<NormalModeInLevelController::ReceivedJudgement>& judgements);

// The result as a player reads it, on one line: the level and its difficulty class, the completion
// rate in per cent, the stars and the counts ("lumen EZ: 120.00 %, 7 stars, max perfect 12, ...").
std::string ResultLine(const InsideLevelResult& result, float completeRate, int stars);

// Writes `text` and a line feed to `path`.
engine::Result<void> WriteTextFile(const std::string& path, const std::string& text);

}  // namespace qylvane::app
