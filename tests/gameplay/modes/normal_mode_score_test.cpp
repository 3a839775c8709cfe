// The normal mode's rules driven by judgement sequences: rate, stars, life, crashes and the mods.
#include "gameplay/modes/normal_mode_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane {
namespace {

using Mods = NormalModeScore::Mods;
using Judgements = std::vector<std::pair<JudgeType, int>>;

// Sets the counts before the first judgement, since rate, heals and border bar are all measured
// against them. Each entry of judgements is a run: {Miss, 2} applies two misses one after the
// other, with a deltaTime of 0.
NormalModeScore Score(Mods mods, float damage, int allComboNum, int challengeTimeComboNum,
                      const Judgements& judgements) {
  NormalModeScore score(mods, damage);
  score.SetCounts(allComboNum, challengeTimeComboNum);
  for (auto [type, times] : judgements) {
    for (int i = 0; i < times; ++i) score.Apply(type, 0.0f);
  }
  return score;
}

// Each case plays its runs on a fresh score and checks the end state only. The rate is the combo
// score over its maximum plus 0.2 times the share of challenge-time units hit, then scaled by the
// mods.
TEST(NormalModeScore, JudgementSequencesGiveTheirRateStarsAndLife) {
  struct Case {
    const char* what;
    Mods mods;
    // Share of the bar that one miss takes. The border cases get one too, but their bar follows
    // the reachable rate instead.
    float damage;
    int allComboNum;
    int challengeTimeComboNum;
    Judgements judgements;
    float nowPercent;
    // Stars start at a rate of 0.59999, so 14/24 (about 0.583) still gives none, while 0.96 lies
    // between the fourth and fifth threshold and gives 4.
    int stars;
    // With a border the bar is the best reachable rate less the target, divided by 1.2 less the
    // target; without one it starts at 1 and moves by damage and heals.
    float life;
    bool crashed;
  };
  // Taken from the class under test, so the expected life in the HD cases follows the damage
  // table, whose values have a test of their own below.
  const float hard = NormalModeScore::DamageFor("HD");
  // Worked examples. Bad touch: six hits give 7, the combo restarts, six more give 7 again, so 14
  // of 24, and life loses 0.25 / 5. Heals: two misses leave 0.5, then 1.3/8 and 1.1/8 bring it to
  // 0.8. Border 1 after a miss: 20 + 18 * 4 = 92 of 96 is still reachable, so the bar shows
  // (1.1583 - 0.99999) / 0.20001, about 0.79. Border 3 after five hits and a miss: 5 + 20 + 13 * 4
  // = 77 of 96 leaves about 1.002, below 1.19999, so it crashes.
  const Case cases[] = {
      {"a full combo of 12 scores its maximum of 24",
       {},
       0.06f,
       12,
       0,
       {{JudgeType::Perfect, 12}},
       1.0f,
       5,
       1.0f,
       false},
      {"a full combo of 11 scores its maximum of 20",
       {},
       0.06f,
       11,
       0,
       {{JudgeType::Perfect, 11}},
       1.0f,
       5,
       1.0f,
       false},
      {"half the units hit early in the run", {}, 0.06f, 12, 0, {{JudgeType::Perfect, 6}}, 7.0f / 24, 0, 1.0f, false},
      {"every challenge-time unit inside its own windows adds a fifth",
       {},
       0.06f,
       100,
       20,
       {{JudgeType::Perfect, 80},
        {JudgeType::QylTimeMaxPerfect, 10},
        {JudgeType::QylTimeEarlyPerfect, 5},
        {JudgeType::QylTimeLatePerfect, 5}},
       1.2f,
       7,
       1.0f,
       false},
      {"under no bad the same run rates 0.96 and its bad touch is ignored",
       {.noBad = true},
       0.06f,
       100,
       20,
       {{JudgeType::Bad, 1}, {JudgeType::Perfect, 80}, {JudgeType::QylTimeMaxPerfect, 20}},
       0.96f,
       4,
       1.0f,
       false},
      {"a bad touch costs a fifth of a miss and breaks the combo",
       {},
       0.25f,
       12,
       0,
       {{JudgeType::Perfect, 6}, {JudgeType::Bad, 1}, {JudgeType::Perfect, 6}},
       14.0f / 24,
       0,
       0.95f,
       false},
      {"on HD 29 misses leave a little life",
       {},
       hard,
       100,
       0,
       {{JudgeType::Miss, 29}},
       0.0f,
       0,
       1.0f - 29 * hard,
       false},
      {"on HD the 30th miss crashes the run", {}, hard, 100, 0, {{JudgeType::Miss, 30}}, 0.0f, 0, 0.0f, true},
      {"challenge-time hits heal what misses cost",
       {},
       0.25f,
       12,
       8,
       {{JudgeType::Miss, 2}, {JudgeType::QylTimeMaxPerfect, 1}, {JudgeType::QylTimeEarlyPerfect, 1}},
       2.0f / 24 + 0.2f * 2 / 8,
       0,
       0.5f + 1.3f / 8 + 1.1f / 8,
       false},
      {"heals stop at a full bar",
       {},
       0.25f,
       12,
       4,
       {{JudgeType::QylTimeMaxPerfect, 1}},
       1.0f / 24 + 0.2f / 4,
       0,
       1.0f,
       false},
      {"the border bar shows the best reachable rate above its target",
       {.borderHealthBar = 1},
       0.06f,
       30,
       10,
       // Max 96. After the miss 29 units are open: 11 climb the combo to 20, 18 more gain 4 each.
       {{JudgeType::Miss, 1}},
       0.0f,
       0,
       (92.0f / 96 + 0.2f - 0.99999f) / (1.2f - 0.99999f),
       false},
      {"a hit keeps the best reachable rate",
       {.borderHealthBar = 1},
       0.06f,
       30,
       10,
       {{JudgeType::Miss, 1}, {JudgeType::Perfect, 1}},
       1.0f / 96,
       0,
       (92.0f / 96 + 0.2f - 0.99999f) / (1.2f - 0.99999f),
       false},
      {"a challenge-time miss lowers the reachable challenge-time share",
       {.borderHealthBar = 1},
       0.06f,
       30,
       10,
       {{JudgeType::QylTimeMiss, 1}},
       0.0f,
       0,
       (92.0f / 96 + 0.2f * 0.9f - 0.99999f) / (1.2f - 0.99999f),
       false},
      {"the highest border is full while nothing is lost",
       {.borderHealthBar = 3},
       0.06f,
       30,
       10,
       {{JudgeType::Perfect, 5}},
       5.0f / 96,
       0,
       1.0f,
       false},
      {"the highest border crashes at the first miss",
       {.borderHealthBar = 3},
       0.06f,
       30,
       10,
       {{JudgeType::Perfect, 5}, {JudgeType::Miss, 1}},
       5.0f / 96,
       0,
       0.0f,
       true},
  };
  for (const Case& c : cases) {
    const NormalModeScore score = Score(c.mods, c.damage, c.allComboNum, c.challengeTimeComboNum, c.judgements);
    EXPECT_NEAR(score.nowPercent(), c.nowPercent, 1e-5) << c.what;
    EXPECT_EQ(score.dotNum(), c.stars) << c.what;
    // Wider than the rate's tolerance: 29 single-precision subtractions do not round the same way
    // as one product, 29 * hard.
    EXPECT_NEAR(score.life(), c.life, 2e-4) << c.what;
    EXPECT_EQ(score.crashed(), c.crashed) << c.what;
  }
}

// The combo itself grows by the weighted step, not by one per hit. An unbroken run of 100
// therefore ends with 376 as its score, as its highest combo and as the maximum.
TEST(NormalModeScore, AFullComboScoresTheMaximumOfItsUnits) {
  const NormalModeScore score = Score({}, 0.06f, 100, 0, {{JudgeType::Perfect, 100}});
  EXPECT_EQ(score.maxComboScore(), 4 * 100 - 24);
  EXPECT_EQ(score.tally().comboScore, score.maxComboScore());
  EXPECT_EQ(score.tally().maxCombo, score.maxComboScore());
}

// One score runs through all the steps, so their order matters. No fail lets judgements go on
// after the crash, and no bad makes the first step a touch that is not counted.
TEST(NormalModeScore, ApplyTellsWhetherAJudgementCountedAndWhetherTheBarRanOut) {
  // Four units, half the bar per miss: the second miss empties the bar exactly and the third crashes it.
  NormalModeScore score({.noFail = true, .noBad = true}, 0.5f);
  score.SetCounts(4, 0);
  struct Step {
    JudgeType type;
    bool counted;
    // True only for the judgement that takes the bar below 0, not for the one that leaves it at
    // exactly 0 nor for those after the crash.
    bool ranOut;
    float life;
  };
  const Step steps[] = {
      {JudgeType::Bad, false, false, 1.0f},
      {JudgeType::Perfect, true, false, 1.0f},
      {JudgeType::Miss, true, false, 0.5f},
      {JudgeType::Miss, true, false, 0.0f},
      {JudgeType::Miss, true, true, 0.0f},
      {JudgeType::Perfect, false, false, 0.0f},
      {JudgeType::QylTimeMaxPerfect, false, false, 0.0f},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const NormalModeScore::Applied applied = score.Apply(steps[i].type, 0.0f);
    EXPECT_EQ(applied.counted, steps[i].counted) << i << " " << steps[i].type;
    EXPECT_EQ(applied.ranOut, steps[i].ranOut) << i << " " << steps[i].type;
    // Compared exactly, which works because 1, 0.5 and 0 have exact binary values.
    EXPECT_EQ(score.life(), steps[i].life) << i << " " << steps[i].type;
  }
}

// The run has crashed but goes on. Hits, a bad touch and a miss then each add one plain miss, and
// rate, combo and hit counts stay as they were at the crash.
TEST(NormalModeScore, AfterACrashUnderNoFailEveryJudgementCountsOnlyAsAMiss) {
  NormalModeScore score = Score({.noFail = true}, NormalModeScore::DamageFor("EZ"), 100, 10,
                                {{JudgeType::Perfect, 3}, {JudgeType::Miss, 15}});
  ASSERT_TRUE(score.crashed()) << "15 misses at 0.067 empty the bar";
  // A copy, so the judgements applied below cannot change it.
  const JudgementTally before = score.tally();
  const float rate = score.nowPercent();
  for (JudgeType type : {JudgeType::Perfect, JudgeType::QylTimeMaxPerfect, JudgeType::QylTimeEarlyPerfect,
                         JudgeType::Bad, JudgeType::Miss}) {
    score.Apply(type, 0.0f);
  }
  JudgementTally expected = before;
  // One miss for each of the five judgement types applied, the bad touch included.
  expected.miss += 5;
  EXPECT_EQ(score.tally(), expected);
  EXPECT_EQ(score.nowPercent(), rate);
  EXPECT_EQ(score.life(), 0.0f);
}

// Borders 1 to 3 set a target just below the round rate. Values outside that range are stored as
// 0, so code that reads mods() afterwards sees no border.
TEST(NormalModeScore, TheModsSetTheRateScaleAndTheBorderTarget) {
  struct Case {
    const char* what;
    Mods mods;
    float completeRateScale;
    float borderTarget;
    int borderHealthBar;
  };
  const Case cases[] = {
      {"no mods", {}, 1.0f, 0.0f, 0},
      {"no bad", {.noBad = true}, 0.8f, 0.0f, 0},
      {"border 1: 100 %", {.borderHealthBar = 1}, 1.0f, 0.99999f, 1},
      {"border 2: 110 %", {.borderHealthBar = 2}, 1.0f, 1.09999f, 2},
      {"border 3: 120 %", {.borderHealthBar = 3}, 1.0f, 1.19999f, 3},
      {"border 4 is off", {.borderHealthBar = 4}, 1.0f, 0.0f, 0},
      {"a negative border is off", {.borderHealthBar = -1}, 1.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const NormalModeScore score(c.mods, 0.06f);
    EXPECT_EQ(score.completeRateScale(), c.completeRateScale) << c.what;
    EXPECT_EQ(score.borderTarget(), c.borderTarget) << c.what;
    EXPECT_EQ(score.mods().borderHealthBar, c.borderHealthBar) << c.what;
  }
}

// The lookup is case-sensitive. Names other than EZ and HD, the empty one included, get the same
// 0.06 as IN.
TEST(NormalModeScore, DamageFollowsTheExactDifficultyClassName) {
  const std::pair<const char*, float> table[] = {
      {"EZ", 0.067f}, {"HD", 0.034f}, {"IN", 0.06f}, {"ez", 0.06f}, {"", 0.06f}};
  for (auto [name, damage] : table) EXPECT_EQ(NormalModeScore::DamageFor(name), damage) << name;
}

// Three ways to meet a zero count: no counts at all, challenge-time units not yet counted, and a
// border bar without a maximum.
TEST(NormalModeScore, WithoutCountsNothingIsDividedByZero) {
  // SetCounts is never called here. The hit would heal by 1.3 over the number of challenge-time
  // units and be rated against a maximum of 0; both have to leave the values as they were.
  NormalModeScore uncounted;
  uncounted.Apply(JudgeType::QylTimeMaxPerfect, 0.0f);
  EXPECT_EQ(uncounted.nowPercent(), 0.0f);
  EXPECT_EQ(uncounted.life(), 1.0f);

  // The judge has not counted the challenge-time units yet (-1): none are taken.
  NormalModeScore early({}, 0.06f);
  // -1 is stored as 0 units, so the hit earns only its combo share, 1 of 24, and no challenge-time
  // share.
  early.SetCounts(12, -1);
  early.Apply(JudgeType::QylTimeMaxPerfect, 0.0f);
  EXPECT_EQ(early.challengeTimeComboNum(), 0);
  EXPECT_EQ(early.nowChallengeTimeNotePercent(), 0.0f);
  EXPECT_FLOAT_EQ(early.nowPercent(), 1.0f / 24);

  NormalModeScore border({.borderHealthBar = 2}, 0.06f);
  border.Apply(JudgeType::Miss, 0.0f);
  // Catches both infinity and NaN, the two results a floating-point division by zero can give.
  EXPECT_TRUE(std::isfinite(border.life()));
}

}  // namespace
}  // namespace qylvane
