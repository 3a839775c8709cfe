/*
 * Turns a stream of judgements into running totals: Count grows the combo on a hit, bins the
 * timing error, then bumps the counter for the judgement's type, where a bad touch or a miss also
 * breaks the combo.
 */
#include "gameplay/modes/judgement_tally.h"

#include <algorithm>
#include <cmath>

#include "gameplay/modes/combo_rules.h"

namespace qylvane {

int JudgementTally::HistogramIndex(float deltaTime) {
  // The negated range test also sends NaN to -1. An error of 0 gives trunc(9.5) = 9, the middle
  // bin.
  if (!(deltaTime > -0.095f && deltaTime < 0.095f)) return -1;
  // In single precision a timing just below 0.095 gives 19, one past the last bin.
  int index = static_cast<int>(std::trunc((deltaTime + 0.095f) / 0.01f));
  return std::clamp(index, 0, static_cast<int>(kJudgeBins) - 1);
}

void JudgementTally::Count(JudgeType type, float deltaTime) {
  if (IsHit(type)) {
    // The step is taken from the combo before this hit; comboScore keeps its sum when a break
    // zeroes nowCombo.
    const int32_t step = ComboRules::ComboStep(nowCombo);
    comboScore += step;
    nowCombo += step;
    maxCombo = std::max(maxCombo, nowCombo);
  }
  if (const int bin = HistogramIndex(deltaTime); bin >= 0) ++judgeCount[bin];

  switch (type) {
    case JudgeType::Perfect: ++perfect; break;
    case JudgeType::QylTimeEarlyPerfect:
      ++perfect;
      ++early;
      break;
    case JudgeType::QylTimeLatePerfect:
      ++perfect;
      ++late;
      break;
    case JudgeType::QylTimeMaxPerfect: ++maxPerfect; break;
    case JudgeType::Bad:
      nowCombo = 0;
      ++bad;
      break;
    case JudgeType::Miss:
    case JudgeType::QylTimeMiss:
      nowCombo = 0;
      ++miss;
      if (type == JudgeType::QylTimeMiss) ++challengeTimeMiss;
      break;
  }
}

}  // namespace qylvane
