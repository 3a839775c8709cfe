// What the song panel shows, as plain rules: stars by completion rate, the rich texts of the best and
// the last result, the clear state, the clear-progress ring, the loading ring's easing and the series
// layout with its asset keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/save/best_score.h"
#include "core/save/last_result.h"
#include "engine/core/math.h"

namespace qylvane {

class SongInfoRules {
 public:
  // 0 not cleared, 1 cleared, 2 full combo (the clear status's states).
  enum ClearState : int32_t { kNotCleared = 0, kCleared = 1, kFullCombo = 2 };

  // One star for each threshold the rate is strictly above: 1 from 60 %, 7 only above 119.99999 %.
  static int GetStarByRate(float rate);

  // The best accuracy: "98.5000%".
  static std::string AccuracyText(float rate);
  // The last result's accuracy, the decimals small: "98<size=24>.5000%</size>".
  static std::string SmallDecimalsPercent(float rate, int size);
  // "{0}<size=N>/{1}</size>".
  static std::string Fraction(int64_t value, int64_t max, int size);
  // "<size=14>Score: </size>{0}<size=14>/{1}</size>".
  static std::string LastScoreText(int64_t score, int64_t maxScore);

  static ClearState StateOf(const BestScore& best);
  static ClearState StateOf(const LastResult& last);
  // The last result's mark colour: 2 full combo at full rate scale, 1 cleared, 0 not cleared.
  static int LastResultColourIndex(const LastResult& last);

  struct Ring {
    enum class Colour { NotClear, Clear, FullCombo };
    float fill = 0;
    // Degrees about the view axis of the ring's end point.
    float endAngle = 0;
    Colour colour = Colour::NotClear;
    bool pointsShown = false;
  };
  // The clear-progress ring of a best result; none (hidden) below 20 %.
  static std::optional<Ring> ProgressRing(const BestScore& best);

  // The loading ring: fill runs from -1 to 0 as the download goes from half to 0.7 of its bytes.
  static float MapToDisplay(float progress);
  static float EaseTowards(float fill, float target) { return fill + (target - fill) * 0.15f; }

  struct SeriesLayout {
    engine::Vector2 scorePosition;
    engine::Vector2 lengthPosition;
    // Empty for a level in no series.
    std::string bannerKey;
    std::string posterKey;
  };
  // A level in no series (any negative index) shows no banner.
  static SeriesLayout Series(int32_t seriesIndex);
};

}  // namespace qylvane
