#include "gameplay/modes/challenge_mode_score.h"

#include <algorithm>

#include "gameplay/modes/combo_rules.h"
#include "gameplay/modes/completion_rate.h"

namespace qylvane {

namespace {

// Misses are whole and a pass rate has a few decimals, so a real allowance is a whole number or lies
// at least a hundredth of a miss away from one; what a float pass rate adds in error stays far below
// this for any chart.
constexpr double kMissTolerance = 1e-3;
// A bad touch costs a fifth of a miss.
constexpr double kBadCost = 0.2;

}  // namespace

void ChallengeModeScore::SetCounts(int32_t allComboNum, int32_t challengeTimeComboNum) {
  allComboNum_ = allComboNum;
  challengeTimeComboNum_ = std::max(challengeTimeComboNum, 0);
  maxComboScore_ = ComboRules::MaxComboScore(allComboNum_);
}

double ChallengeModeScore::AllowedMisses() const {
  if (passRate_ >= 1.0f) return 0.0;
  return (1.0 - static_cast<double>(passRate_)) * static_cast<double>(allComboNum_);
}

float ChallengeModeScore::damage() const {
  const double allowed = AllowedMisses();
  // Without an allowance a miss empties the bar.
  if (allowed <= 0.0) return 1.0f;
  return 1.0f / ((1.0f - passRate_) * static_cast<float>(allComboNum_));
}

bool ChallengeModeScore::Apply(JudgeType type, float deltaTime) {
  tally_.Count(type, deltaTime);
  UpdateRate();
  return UpdateLife(type);
}

void ChallengeModeScore::UpdateRate() {
  const float hitPart =
      allComboNum_ > 0 ? static_cast<float>(tally_.HitUnits()) / static_cast<float>(allComboNum_) : 0.0f;
  // One challenge-time unit, or none, divides by 1.
  const int32_t challengeUnits = challengeTimeComboNum_ >= 2 ? challengeTimeComboNum_ : 1;
  nowPercent_ = hitPart + CompletionRate::kChallengeTimeWeight * static_cast<float>(tally_.ChallengeTimeHits()) /
                              static_cast<float>(challengeUnits);
  dotNum_ = CompletionRate::Reached(nowPercent_, CompletionRate::kDotThresholds);
}

bool ChallengeModeScore::UpdateLife(JudgeType type) {
  life_.Add(LifeBar::JudgementChange(type, damage(), challengeTimeComboNum_));

  const double allowed = AllowedMisses();
  switch (type) {
    case JudgeType::Miss:
    case JudgeType::QylTimeMiss: spentMisses_ += 1.0; break;
    case JudgeType::Bad: spentMisses_ += kBadCost; break;
    default: {
      // A heal, in misses: its share of the bar times the misses the bar holds (the bar is one miss
      // wide when the rate allows none).
      const double heal = LifeBar::JudgementChange(type, 1.0f, challengeTimeComboNum_);
      spentMisses_ = std::max(0.0, spentMisses_ - heal * (allowed > 0.0 ? allowed : 1.0));
      break;
    }
  }
  if (crashed_) return false;
  // The first miss beyond the allowance crashes, and so does anything that takes the bar below empty.
  // Without an allowance the bar is one miss wide: any miss crashes, while bad touches (a fifth each)
  // empty it with the fifth and crash with the sixth.
  const bool miss = type == JudgeType::Miss || type == JudgeType::QylTimeMiss;
  const bool ranOut =
      allowed > 0.0 ? spentMisses_ > allowed + kMissTolerance : miss || spentMisses_ > 1.0 + kMissTolerance;
  if (ranOut) {
    crashed_ = true;
    // The bar shows the crash as empty, whatever its single-precision sum kept.
    life_.Set(0.0f);
  }
  return ranOut;
}

}  // namespace qylvane
