// What both modes count of a run's judgements: the weighted combo, the judgement counters and the
// timing histogram. The modes differ in what they make of the counts (rate, dots or stars, life), not
// in how they count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gameplay/judge/judge_type.h"

namespace qylvane {

struct JudgementTally {
  // 10 ms bins of timing error from -95 ms to 95 ms.
  static constexpr size_t kJudgeBins = 19;

  int32_t comboScore = 0;
  int32_t nowCombo = 0;
  int32_t maxCombo = 0;
  int32_t miss = 0;
  int32_t challengeTimeMiss = 0;
  int32_t bad = 0;
  // Early and late perfects count here too.
  int32_t perfect = 0;
  int32_t early = 0;
  int32_t late = 0;
  int32_t maxPerfect = 0;
  std::array<int32_t, kJudgeBins> judgeCount{};

  // The histogram bin of a timing error, or -1 when it is no timing sample (untimed judgements carry
  // -2, -1 or 1).
  static int HistogramIndex(float deltaTime);

  // One judgement: a hit adds its combo step, a bad touch or a miss breaks the combo, and a timing
  // error within 95 ms is binned.
  void Count(JudgeType type, float deltaTime);

  int32_t HitUnits() const { return perfect + maxPerfect; }
  // Units not hit: the misses and whatever was never judged.
  int32_t MissedUnits(int32_t allComboNum) const { return allComboNum - HitUnits(); }
  // Units not judged yet.
  int32_t OpenUnits(int32_t allComboNum) const { return MissedUnits(allComboNum) - miss; }
  // Challenge-time units hit inside their own windows.
  int32_t ChallengeTimeHits() const { return early + late + maxPerfect; }

  bool operator==(const JudgementTally&) const = default;
};

}  // namespace qylvane
