// The normal mode's rules over the judgements of a run, without the scene: the weighted combo and the
// counts, the completion rate (up to 120 %) and its stars, and the life bar, with the mods that change
// them. The controller hands it the level's counts and then every judgement in order.
#pragma once

#include <cstdint>
#include <string>

#include "gameplay/judge/judge_type.h"
#include "gameplay/modes/judgement_tally.h"
#include "gameplay/modes/life_bar.h"

namespace qylvane {

class NormalModeScore {
 public:
  struct Mods {
    // A crash no longer ends the run; every judgement after it counts only as a miss.
    bool noFail = false;
    // Bad touches are ignored, and the rate is scaled by kNoBadRateScale.
    bool noBad = false;
    // 0 = off; 1 to 3: the bar shows how far the best rate still reachable lies above the target
    // (BorderTargetFor) instead of counting damage. Other values count as off.
    int32_t borderHealthBar = 0;
  };

  // What one judgement did beyond the counts.
  struct Applied {
    // It was counted (not ignored by a mod, nor after a crash under no fail).
    bool counted = false;
    // The life bar ran out with it.
    bool ranOut = false;
  };

  static constexpr float kNoBadRateScale = 0.8f;

  NormalModeScore() = default;
  // `damage`: the life lost per miss.
  NormalModeScore(Mods mods, float damage);

  // Life lost per miss by difficulty class: "EZ" 0.067, "HD" 0.034, any other 0.06.
  static float DamageFor(const std::string& difficultyClassName);
  // The border health bar's target rate for n = 1..3; 0 otherwise.
  static float BorderTargetFor(int32_t borderHealthBar);

  // The level's combo units, and those inside challenge time (negative: not counted, taken as none).
  void SetCounts(int32_t allComboNum, int32_t challengeTimeComboNum);
  Applied Apply(JudgeType type, float deltaTime);

  const Mods& mods() const { return mods_; }
  float damage() const { return damage_; }
  float borderTarget() const { return borderTarget_; }
  float completeRateScale() const { return completeRateScale_; }
  int32_t allComboNum() const { return allComboNum_; }
  int32_t maxComboScore() const { return maxComboScore_; }
  int32_t challengeTimeComboNum() const { return challengeTimeComboNum_; }
  const JudgementTally& tally() const { return tally_; }
  float life() const { return life_.value(); }
  bool crashed() const { return life_.crashed(); }
  // The completion rate (1 = 100 %) and its two parts before the rate scale.
  float nowPercent() const { return nowPercent_; }
  float nowNotePercent() const { return nowNotePercent_; }
  float nowChallengeTimeNotePercent() const { return nowChallengeTimeNotePercent_; }
  // Stars: 0 to 7.
  int32_t dotNum() const { return dotNum_; }

 private:
  void UpdateRate();
  // Whether the bar ran out.
  bool UpdateLife(JudgeType type);

  Mods mods_;
  float damage_ = 0.0f;
  float borderTarget_ = 0.0f;
  float completeRateScale_ = 1.0f;
  int32_t allComboNum_ = 0;
  int32_t maxComboScore_ = 0;
  int32_t challengeTimeComboNum_ = 0;
  JudgementTally tally_;
  LifeBar life_;
  float nowPercent_ = 0.0f;
  float nowNotePercent_ = 0.0f;
  float nowChallengeTimeNotePercent_ = 0.0f;
  int32_t dotNum_ = 0;
};

}  // namespace qylvane
