// The rules both modes score by: the weighted combo, the judgement counts, the completion rate's
// thresholds and the life bar.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "gameplay/modes/combo_rules.h"
#include "gameplay/modes/completion_rate.h"
#include "gameplay/modes/judgement_tally.h"
#include "gameplay/modes/life_bar.h"
#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane {
namespace {

// Untimed, so that nothing reaches the histogram.
constexpr float kUntimed = -2.0f;

// Plays the runs in order on an empty tally. Order counts, because a miss or a bad touch between
// hits restarts the combo.
JudgementTally Tally(std::vector<std::pair<JudgeType, int>> runs) {
  JudgementTally tally;
  for (auto [type, times] : runs) {
    for (int i = 0; i < times; ++i) tally.Count(type, kUntimed);
  }
  return tally;
}

// The step is 1 below a combo of 5, 2 from 5, 3 from 11 and 4 from 20 on. The table takes both
// sides of each border, also combos such as 10 and 19 that a climb from 0 skips: it goes 5, 7, 9,
// 11, 14, 17, 20.
TEST(ComboRules, EachHitAddsAStepThatGrowsWithTheCombo) {
  const std::pair<int, int> table[] = {{0, 1}, {4, 1}, {5, 2}, {10, 2}, {11, 3}, {19, 3}, {20, 4}, {21, 4}, {1000, 4}};
  for (auto [combo, step] : table) EXPECT_EQ(ComboRules::ComboStep(combo), step) << combo;
}

// The maximum is the sum of the steps of an unbroken run: five hits add 1 each, three add 2, three
// add 3, which makes 20 at 11 hits, and later ones add 4.
TEST(ComboRules, TheFullComboMaximumIsNThenTheTableThenFourNLessTwentyFour) {
  const std::pair<int, int> table[] = {{0, 0},  {1, 1},   {5, 5},   {6, 7},   {7, 9},    {8, 11},
                                       {9, 14}, {10, 17}, {11, 20}, {12, 24}, {100, 376}};
  for (auto [n, expected] : table) EXPECT_EQ(ComboRules::MaxComboScore(n), expected) << n;
  // The formula holds from 11 units on. At 10 it would give 16, while the climb gives 17, so
  // shorter levels need the table.
  for (int n = 11; n <= 300; ++n) ASSERT_EQ(ComboRules::MaxComboScore(n), 4 * n - 24) << n;
}

// Gives what is still to be won from a combo in progress, which the border bar needs for its best
// reachable rate. From 18, three hits go to 21, 25 and 29, a gain of 11. A negative number of
// units gains nothing.
TEST(ComboRules, MoreHitsGainTheStepsFromTheCurrentComboOn) {
  struct Case {
    int combo;
    int units;
    int gain;
  };
  const Case cases[] = {
      {0, 0, 0},
      {3, -2, 0},
      {3, 2, 2},
      {10, 1, 2},
      {18, 3, 3 + 4 + 4},
      {25, 5, 20},
      // From no combo, 11 hits climb to 20 and every further one adds 4.
      {0, 29, 20 + 18 * 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ComboRules::ComboGain(c.combo, c.units), c.gain) << c.combo << " " << c.units;
}

// A break resets the running combo but keeps the score and the highest combo. Three hits, a bad
// touch and one more hit give a score of 3 + 1 = 4, a combo of 1 and a highest combo of 3.
TEST(JudgementTally, HitsClimbTheComboAndBadTouchesAndMissesBreakIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<JudgeType, int>> judgements;
    // Fields left out of an expected tally are zero, so a count that should not have moved is
    // checked as well.
    JudgementTally expected;
  };
  const Case cases[] = {
      {"six perfects climb past the first step",
       {{JudgeType::Perfect, 6}},
       {.comboScore = 7, .nowCombo = 7, .maxCombo = 7, .perfect = 6}},
      {"a bad touch breaks the combo",
       {{JudgeType::Perfect, 3}, {JudgeType::Bad, 1}, {JudgeType::Perfect, 1}},
       {.comboScore = 4, .nowCombo = 1, .maxCombo = 3, .bad = 1, .perfect = 4}},
      {"a miss breaks the combo",
       {{JudgeType::Perfect, 1}, {JudgeType::Miss, 1}, {JudgeType::Perfect, 2}},
       {.comboScore = 3, .nowCombo = 2, .maxCombo = 2, .miss = 1, .perfect = 3}},
      {"early and late perfects are perfects too; a challenge-time miss is a miss too",
       {{JudgeType::QylTimeEarlyPerfect, 1},
        {JudgeType::QylTimeLatePerfect, 1},
        {JudgeType::QylTimeMaxPerfect, 1},
        {JudgeType::QylTimeMiss, 1}},
       {.comboScore = 3,
        .nowCombo = 0,
        .maxCombo = 3,
        .miss = 1,
        .challengeTimeMiss = 1,
        .perfect = 2,
        .early = 1,
        .late = 1,
        .maxPerfect = 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tally(c.judgements), c.expected) << c.what;
}

// Of 10 units 5 are hit and 2 missed, which leaves 3 open. The bad touch uses up no unit, so it
// appears in none of these numbers.
TEST(JudgementTally, UnitsAreHitMissedOrStillOpen) {
  const JudgementTally tally = Tally({{JudgeType::Perfect, 3},
                                      {JudgeType::QylTimeMaxPerfect, 1},
                                      {JudgeType::QylTimeLatePerfect, 1},
                                      {JudgeType::Miss, 2},
                                      {JudgeType::Bad, 1}});
  EXPECT_EQ(tally.HitUnits(), 5);
  EXPECT_EQ(tally.MissedUnits(10), 5) << "the open units count as missed";
  EXPECT_EQ(tally.OpenUnits(10), 3);
  EXPECT_EQ(tally.ChallengeTimeHits(), 2);
}

// The window from -0.095 to 0.095 s is split into bins of 10 ms, numbered 0 to 18. A timing of 0
// lies at 9.5 bins and goes to bin 9, and the next border is at 0.005, so 0.004 and 0.006 fall on
// either side of it. Both ends of the window are excluded and give -1.
TEST(JudgementTally, OnlyTimingsStrictlyInsideNinetyFiveMillisecondsAreBinned) {
  const std::pair<float, int> table[] = {
      {-0.0951f, -1},
      {-0.095f, -1},
      {0.095f, -1},
      {-2.0f, -1},
      {1.0f, -1},
      {-1.0f, -1},
      {0.0f, 9},
      {-0.0949f, 0},
      {0.004f, 9},
      {0.006f, 10},
      // Just below 0.095 the single-precision quotient reaches 19; it belongs in the last bin.
      {std::nextafter(0.095f, 0.0f), 18},
      {0.0949f, 18},
  };
  for (auto [d, bin] : table) EXPECT_EQ(JudgementTally::HistogramIndex(d), bin) << d;

  // The histogram looks at the timing, not at the kind of judgement: only the first two calls lie
  // inside the window. The other three still count as judgements but leave every bin alone.
  JudgementTally tally;
  tally.Count(JudgeType::Perfect, 0.0f);
  tally.Count(JudgeType::QylTimeEarlyPerfect, -0.0949f);
  tally.Count(JudgeType::Miss, 1.0f);
  tally.Count(JudgeType::Bad, -1.0f);
  tally.Count(JudgeType::Perfect, -2.0f);
  std::array<int32_t, JudgementTally::kJudgeBins> expected{};
  expected[0] = 1;
  expected[9] = 1;
  EXPECT_EQ(tally.judgeCount, expected);
}

// Reached returns how many thresholds the rate has met, and a rate equal to a threshold meets it.
TEST(CompletionRate, EachStarThresholdAddsOneStar) {
  // Stars 1 to 7 at 60, 70, 80, 90, 100, 110 and 120 %, each written just below the round value.
  const float thresholds[] = {0.59999f, 0.69999f, 0.79999f, 0.89999f, 0.99999f, 1.09999f, 1.19999f};
  const auto stars = [](float rate) { return CompletionRate::Reached(rate, CompletionRate::kStarThresholds); };
  EXPECT_EQ(stars(0.0f), 0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(stars(thresholds[i]), i + 1) << thresholds[i];
    // The nearest smaller float already falls short, which pins the border down to a single
    // representable step.
    EXPECT_EQ(stars(std::nextafter(thresholds[i], 0.0f)), i) << thresholds[i];
  }
  EXPECT_EQ(stars(0.6f), 1);
  EXPECT_EQ(stars(1.0f), 5);
  EXPECT_EQ(stars(1.2f), 7);
}

// Same counting on a different table. The lower thresholds lie further apart, so 0.5 already gives
// two dots although it gives no star.
TEST(CompletionRate, EachDotThresholdAddsOneDot) {
  // Dots 1 to 7 at 20, 40, 60, 80, 100, 110 and 120 %.
  const float thresholds[] = {0.19999f, 0.39999f, 0.59999f, 0.79999f, 0.99999f, 1.09999f, 1.19999f};
  const auto dots = [](float rate) { return CompletionRate::Reached(rate, CompletionRate::kDotThresholds); };
  EXPECT_EQ(dots(0.0f), 0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(dots(thresholds[i]), i + 1) << thresholds[i];
    EXPECT_EQ(dots(std::nextafter(thresholds[i], 0.0f)), i) << thresholds[i];
  }
  EXPECT_EQ(dots(0.5f), 2);
}

// Misses cost the full damage, a bad touch a fifth of it, and a plain perfect changes nothing.
// Challenge-time hits heal by 1.1 or 1.3 divided by the number of such units, so a level's total
// heal does not depend on how many it has. With 0 units the change is 0, not a division by zero.
TEST(LifeBar, EachJudgementMovesTheBarByItsKind) {
  struct Case {
    JudgeType type;
    int challengeTimeUnits;
    float change;
  };
  // Damage 0.25 and challenge-time counts of 4 or 8 keep the arithmetic exact.
  const Case cases[] = {
      {JudgeType::Miss, 8, -0.25f},
      {JudgeType::QylTimeMiss, 8, -0.25f},
      {JudgeType::Bad, 8, -0.05f},
      {JudgeType::Perfect, 8, 0.0f},
      {JudgeType::QylTimeEarlyPerfect, 4, 1.1f / 4},
      {JudgeType::QylTimeLatePerfect, 8, 1.1f / 8},
      {JudgeType::QylTimeMaxPerfect, 4, 1.3f / 4},
      {JudgeType::QylTimeMaxPerfect, 0, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(LifeBar::JudgementChange(c.type, 0.25f, c.challengeTimeUnits), c.change)
        << c.type << " with " << c.challengeTimeUnits << " challenge-time units";
  }
}

// The calls build on each other. Add and Set return whether this very change fell below 0, while
// crashed() remembers that it ever happened.
TEST(LifeBar, StaysWithinZeroAndOneAndCrashesEachTimeItWouldFallBelowZero) {
  LifeBar bar;
  EXPECT_EQ(bar.value(), 1.0f);
  // Anything above a full bar is lost: the two halves taken next empty it, with nothing left over
  // from this gain.
  EXPECT_FALSE(bar.Add(0.5f));
  EXPECT_EQ(bar.value(), 1.0f);
  EXPECT_FALSE(bar.Add(-0.5f));
  EXPECT_FALSE(bar.Add(-0.5f)) << "exactly empty is not yet a crash";
  EXPECT_EQ(bar.value(), 0.0f);
  EXPECT_FALSE(bar.crashed());
  EXPECT_TRUE(bar.Add(-0.25f));
  EXPECT_EQ(bar.value(), 0.0f);
  EXPECT_TRUE(bar.crashed());
  // Setting a valid value reports no new fall, yet it does not undo the crash.
  EXPECT_FALSE(bar.Set(0.75f));
  EXPECT_TRUE(bar.crashed()) << "a crash stays";
  EXPECT_TRUE(bar.Set(-0.001f)) << "every fall below 0 tells";
}

}  // namespace
}  // namespace qylvane
