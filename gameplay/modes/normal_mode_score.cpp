/*
 * Keeps the score of one run: each counted judgement goes into the tally first, and the rate and
 * the life bar are then derived from it. SetCounts has to come before the first Apply, because
 * totals of zero make both parts of the rate zero. Life either loses or gains by judgement or,
 * with a border mod, is recomputed from the best rate still reachable.
 */
#include "gameplay/modes/normal_mode_score.h"

#include <algorithm>

#include "gameplay/modes/combo_rules.h"
#include "gameplay/modes/completion_rate.h"

namespace qylvane {

NormalModeScore::NormalModeScore(Mods mods, float damage) : mods_(mods), damage_(damage) {
  // Folding out-of-range values to 0 lets UpdateLife test for "off" with a single comparison.
  if (mods_.borderHealthBar < 1 || mods_.borderHealthBar > 3) mods_.borderHealthBar = 0;
  borderTarget_ = BorderTargetFor(mods_.borderHealthBar);
  if (mods_.noBad) completeRateScale_ *= kNoBadRateScale;
}

float NormalModeScore::DamageFor(const std::string& difficultyClassName) {
  if (difficultyClassName == "EZ") return 0.067f;
  if (difficultyClassName == "HD") return 0.034f;
  return 0.06f;
}

float NormalModeScore::BorderTargetFor(int32_t borderHealthBar) {
  switch (borderHealthBar) {
    case 1: return CompletionRate::kThreshold100;
    case 2: return CompletionRate::kThreshold110;
    case 3: return CompletionRate::kThreshold120;
    default: return 0.0f;
  }
}

void NormalModeScore::SetCounts(int32_t allComboNum, int32_t challengeTimeComboNum) {
  allComboNum_ = allComboNum;
  // A negative count becomes 0, which the divisions below treat as a level without challenge time.
  challengeTimeComboNum_ = std::max(challengeTimeComboNum, 0);
  maxComboScore_ = ComboRules::MaxComboScore(allComboNum_);
}

NormalModeScore::Applied NormalModeScore::Apply(JudgeType type, float deltaTime) {
  // After a crash under no fail only the miss counter moves; combo, rate, stars and life stay as
  // they were.
  if (life_.crashed() && mods_.noFail) {
    ++tally_.miss;
    return {};
  }
  if (type == JudgeType::Bad && mods_.noBad) return {};
  tally_.Count(type, deltaTime);
  UpdateRate();
  // Life is updated after the tally because the border bar reads the combo and open units that
  // this judgement has just changed.
  return {true, UpdateLife(type)};
}

void NormalModeScore::UpdateRate() {
  nowNotePercent_ =
      maxComboScore_ > 0 ? static_cast<float>(tally_.comboScore) / static_cast<float>(maxComboScore_) : 0.0f;
  nowChallengeTimeNotePercent_ = challengeTimeComboNum_ > 0 ? static_cast<float>(tally_.ChallengeTimeHits()) /
                                                                  static_cast<float>(challengeTimeComboNum_)
                                                            : 0.0f;
  // The scale covers both parts: under the no-bad mod a sum of 1.0 becomes 0.8.
  nowPercent_ =
      (nowNotePercent_ + CompletionRate::kChallengeTimeWeight * nowChallengeTimeNotePercent_) * completeRateScale_;
  dotNum_ = CompletionRate::Reached(nowPercent_, CompletionRate::kStarThresholds);
}

bool NormalModeScore::UpdateLife(JudgeType type) {
  if (mods_.borderHealthBar == 0) return life_.Add(LifeBar::JudgementChange(type, damage_, challengeTimeComboNum_));
  // The best rate still reachable, with every open unit hit and no challenge-time unit missed from here.
  const int32_t reachable = tally_.comboScore + ComboRules::ComboGain(tally_.nowCombo, tally_.OpenUnits(allComboNum_));
  const float notePart = maxComboScore_ > 0 ? static_cast<float>(reachable) / static_cast<float>(maxComboScore_) : 0.0f;
  const float challengePart =
      challengeTimeComboNum_ > 0
          ? CompletionRate::kChallengeTimeWeight *
                (1.0f - static_cast<float>(tally_.challengeTimeMiss) / static_cast<float>(challengeTimeComboNum_))
          : 0.0f;
  // The bar shows the share of the span from target to maximum that is still reachable, so a
  // quarter of the span left gives 0.25.
  return life_.Set((notePart + challengePart - borderTarget_) / (CompletionRate::kMaximum - borderTarget_));
}

}  // namespace qylvane
