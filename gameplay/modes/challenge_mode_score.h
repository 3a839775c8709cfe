// The challenge mode's rules over the judgements of a run, without the scene: the counts of the normal
// mode (JudgementTally), a rate of hits rather than of the weighted combo, up to seven dots, and a life
// bar that a level's pass rate sizes, so that the run fails once more of its units are missed than the
// pass rate allows. The controller hands it the level's counts and then every judgement in order.
#pragma once

#include <cstdint>

#include "gameplay/judge/judge_type.h"
#include "gameplay/modes/judgement_tally.h"
#include "gameplay/modes/life_bar.h"

namespace qylvane {

class ChallengeModeScore {
 public:
  ChallengeModeScore() = default;
  // `passRate`: the share of the combo units that must be hit (0..1).
  explicit ChallengeModeScore(float passRate) : passRate_(passRate) {}

  // The level's combo units, and those inside challenge time (negative: not counted, taken as none).
  void SetCounts(int32_t allComboNum, int32_t challengeTimeComboNum);
  // Counts one judgement; true when the run crashes with it (once: later judgements are still counted
  // but do not crash it again).
  bool Apply(JudgeType type, float deltaTime);

  // Life lost per miss: 1 at pass rate 1, else 1 / ((1 - pass rate) x units).
  float damage() const;
  float passRate() const { return passRate_; }
  int32_t allComboNum() const { return allComboNum_; }
  int32_t maxComboScore() const { return maxComboScore_; }
  int32_t challengeTimeComboNum() const { return challengeTimeComboNum_; }
  const JudgementTally& tally() const { return tally_; }
  // The bar as shown, 0..1.
  float life() const { return life_.value(); }
  bool crashed() const { return crashed_; }
  // Hits over units plus 0.2 x the challenge-time share (1 = 100 %).
  float nowPercent() const { return nowPercent_; }
  // Dots: 0 to 7.
  int32_t dotNum() const { return dotNum_; }

 private:
  void UpdateRate();
  // Whether the bar ran out with this judgement.
  bool UpdateLife(JudgeType type);
  // How many misses the bar holds: (1 - pass rate) x units.
  double AllowedMisses() const;

  float passRate_ = 0.0f;
  int32_t allComboNum_ = 0;
  int32_t maxComboScore_ = 0;
  int32_t challengeTimeComboNum_ = 0;
  JudgementTally tally_;
  // The bar as shown, summed in single precision.
  LifeBar life_;
  // What has been spent of the bar, in misses: a miss is 1, a bad touch 0.2, heals give back. Summed
  // in double precision against the allowance, so that the k-th miss of an allowance of k never
  // crashes by a rounding error, as a float sum of k damages can.
  double spentMisses_ = 0.0;
  bool crashed_ = false;
  float nowPercent_ = 0.0f;
  int32_t dotNum_ = 0;
};

}  // namespace qylvane
