// What a level is played with: the level and difficulty, the chart, the judge windows, note speed,
// audio offset and the song. Built by the screen that starts the play and completed by the mode
// controller when the level asks for it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "gameplay/chart/chart.h"
#include "gameplay/judge/judge_data.h"

namespace qylvane {

struct InsideLevelParams {
  InsideLevelParams() = default;
  // Without `musicId`, the song of `levelInfo` is played: its music record's id, or, when the catalogue
  // has no such record, the music id the level names; without a level, none.
  InsideLevelParams(std::string gameplayId, std::shared_ptr<Level> levelInfo, int32_t selectedDifficulty,
                    InLevel::Chart chart, JudgeData judgeData, std::optional<std::string> musicId);

  std::string gameplayId;
  // Null in the challenge mode.
  std::shared_ptr<Level> levelInfo;
  // Index into levelInfo->chartInfos; 0 in the challenge mode.
  int32_t selectedDifficulty = 0;
  InLevel::Chart chart;
  JudgeData judgeData;
  // Filled by the controller.
  float speed = 0.0f;
  // Seconds; filled by the controller.
  float offset = 0.0f;
  std::string musicId;

  // The difficulty played, `levelInfo->chartInfos[selectedDifficulty]`; null without a level or with
  // an index outside its list.
  std::shared_ptr<LevelDifference> PlayedDifficulty() const;
};

}  // namespace qylvane
