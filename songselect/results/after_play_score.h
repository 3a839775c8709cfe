// The scoring of a finished normal-mode run, as the song selection records it after the play: the raw
// completion rate, the run's LastResult and the BestScore merged into the level. Single-precision
// floats throughout, as the records keep them; int conversions truncate toward zero.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/save/best_score.h"
#include "core/save/last_result.h"
#include "gameplay/modes/inside_level_result.h"

namespace qylvane {

class AfterPlayScore {
 public:
  static constexpr float kMaxRate = 1.2f;
  static constexpr int32_t kFullScore = 1000000;
  static constexpr int32_t kMaxPerfectBonus = 100;

  // comboScore / maxComboScore + 0.2 × (early + late + maxPerfect) / max(challengeTimeComboNum, 1),
  // neither scaled nor clamped. A run without combo score to reach (no notes) adds 0 for that share,
  // never NaN or infinity.
  static float RawRate(const InsideLevelResult& result);

  // hit / allComboNum × 1 000 000 + 0.5, truncated, plus 100 per max perfect; a run without combo
  // units scores only its bonus.
  static int32_t Score(int32_t hit, int32_t allComboNum, int32_t maxPerfect);
  static int32_t Score(const InsideLevelResult& result) {
    return Score(result.maxPerfect + result.perfect, result.allComboNum, result.maxPerfect);
  }

  // Every field in its declared order from the run; `completeRate` is min(raw, 1.2) × 100 × the scale.
  static LastResult BuildLastResult(const InsideLevelResult& result, float rawRate, std::string dateStr);

  // The class and rate of the run; score, clear and full combo only for a run without a scoring mod
  // (a scaled run merges score 0 and neither mark).
  static BestScore BuildBestScore(const LastResult& lastResult, const std::string& difficultyClassName);

  // "yyyy.MM.dd HH:mm:ss" of a local date-time (calendar fields read as UTC, as WallClock::LocalNow
  // gives them).
  static std::string DateText(std::chrono::system_clock::time_point localNow);
};

}  // namespace qylvane
