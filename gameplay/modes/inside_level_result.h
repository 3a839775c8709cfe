// The outcome of one run, handed by the mode controller to the screen entered after the level.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "gameplay/modes/judgement_tally.h"

namespace qylvane {

struct InsideLevelResult {
  static constexpr size_t kJudgeBins = JudgementTally::kJudgeBins;

  InsideLevelResult() = default;
  InsideLevelResult(std::string gameplayId, std::shared_ptr<Level> level, std::shared_ptr<LevelDifference> chartInfo,
                    int32_t allComboNum, int32_t maxComboScore, int32_t challengeTimeComboNum, int32_t comboScore,
                    int32_t maxCombo, int32_t miss, int32_t bad, int32_t perfect, int32_t early, int32_t late,
                    int32_t maxPerfect, float life, bool crashed, bool skip, std::array<int32_t, kJudgeBins> judgeCount,
                    float completeRateScale)
      : gameplayId(std::move(gameplayId)),
        level(std::move(level)),
        chartInfo(std::move(chartInfo)),
        allComboNum(allComboNum),
        maxComboScore(maxComboScore),
        challengeTimeComboNum(challengeTimeComboNum),
        comboScore(comboScore),
        maxCombo(maxCombo),
        miss(miss),
        bad(bad),
        perfect(perfect),
        early(early),
        late(late),
        maxPerfect(maxPerfect),
        life(life),
        crashed(crashed),
        skip(skip),
        judgeCount(judgeCount),
        completeRateScale(completeRateScale) {}

  std::string gameplayId;
  // Null in the challenge mode, as is chartInfo.
  std::shared_ptr<Level> level;
  std::shared_ptr<LevelDifference> chartInfo;
  // Combo units of the chart: one per note, two per hold.
  int32_t allComboNum = 0;
  int32_t maxComboScore = 0;
  int32_t challengeTimeComboNum = 0;
  int32_t comboScore = 0;
  int32_t maxCombo = 0;
  int32_t miss = 0;
  int32_t bad = 0;
  int32_t perfect = 0;
  int32_t early = 0;
  int32_t late = 0;
  int32_t maxPerfect = 0;
  // 0..1.
  float life = 0.0f;
  bool crashed = false;
  bool skip = false;
  // 10 ms timing bins.
  std::array<int32_t, kJudgeBins> judgeCount{};
  float completeRateScale = 1.0f;
  // Nothing was played: the song could not be loaded or decoded, and the level ended at once. The
  // counts are empty and are no score.
  bool songFailed = false;
};

}  // namespace qylvane
