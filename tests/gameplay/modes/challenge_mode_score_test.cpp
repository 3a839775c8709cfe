// The challenge rules: a bar sized by the level's pass rate that fails the run on the first miss
// beyond what the pass rate allows, the rate of hits with its challenge-time share, and the dots.
#include "gameplay/modes/challenge_mode_score.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/modes/completion_rate.h"
#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane {
namespace {

constexpr float kUntimed = -2.0f;

// The 1-based miss that crashes a run of `units` at `passRate`, or 0 when none of `maxMisses` does.
int CrashingMiss(float passRate, int units, int maxMisses) {
  ChallengeModeScore score(passRate);
  score.SetCounts(units, 0);
  for (int miss = 1; miss <= maxMisses; ++miss) {
    if (score.Apply(JudgeType::Miss, 1.0f)) return miss;
  }
  return 0;
}

TEST(ChallengeModeScore, ThePassRateSizesTheDamageAndTheMissThatCrashes) {
  struct Case {
    float passRate;
    int units;
    float damage;
    int crashingMiss;
  };
  const Case cases[] = {
      // Each miss costs 0.5: the 2nd leaves the bar at exactly 0 and the run goes on.
      {0.5f, 4, 0.5f, 3},
      // Nothing may be missed.
      {1.0f, 10, 1.0f, 1},
      {1.0f, 1, 1.0f, 1},
      // Three misses are allowed; a float sum of three thirds would already fall below 0.
      {0.5f, 6, 1.0f / 3.0f, 4},
      {0.7f, 10, 1.0f / 3.0f, 4},
      {0.9f, 100, 0.1f, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pass " << c.passRate << ", " << c.units << " units");
    ChallengeModeScore score(c.passRate);
    score.SetCounts(c.units, 0);
    EXPECT_NEAR(score.damage(), c.damage, 1e-5f);
    EXPECT_EQ(CrashingMiss(c.passRate, c.units, c.units), c.crashingMiss);
  }
}

TEST(ChallengeModeScore, EveryPassRateInHundredthsCrashesOnTheFirstMissBeyondItsAllowance) {
  for (int percent = 1; percent <= 99; ++percent) {
    const float passRate = static_cast<float>(percent) / 100.0f;
    for (int units = 1; units <= 200; ++units) {
      // Whole misses allowed: floor((100 - percent) x units / 100), in integers.
      const int allowed = (100 - percent) * units / 100;
      ASSERT_EQ(CrashingMiss(passRate, units, units), allowed + 1 > units ? 0 : allowed + 1)
          << "pass " << passRate << ", " << units << " units";
    }
  }
}

TEST(ChallengeModeScore, TheBarShowsWhatTheJudgementsCostAndHeal) {
  struct Step {
    JudgeType type;
    float life;
    bool crashes;
  };
  struct Case {
    const char* name;
    float passRate;
    int units;
    int challengeUnits;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a bad touch costs a fifth of a miss",
       0.5f,
       4,
       0,
       {{JudgeType::Bad, 0.9f, false}, {JudgeType::Miss, 0.4f, false}, {JudgeType::Perfect, 0.4f, false}}},
      {"at pass rate 1 a bad touch costs 0.2 and a miss crashes",
       1.0f,
       10,
       0,
       {{JudgeType::Bad, 0.8f, false}, {JudgeType::Bad, 0.6f, false}, {JudgeType::Miss, 0.0f, true}}},
      {"at pass rate 1 five bad touches empty the bar and the sixth crashes",
       1.0f,
       10,
       0,
       {{JudgeType::Bad, 0.8f, false},
        {JudgeType::Bad, 0.6f, false},
        {JudgeType::Bad, 0.4f, false},
        {JudgeType::Bad, 0.2f, false},
        {JudgeType::Bad, 0.0f, false},
        {JudgeType::Bad, 0.0f, true}}},
      {"an empty bar after the allowed misses still takes a bad touch as a crash",
       0.5f,
       4,
       0,
       {{JudgeType::Miss, 0.5f, false}, {JudgeType::Miss, 0.0f, false}, {JudgeType::Bad, 0.0f, true}}},
      // Two challenge-time units: an early perfect heals 1.1 / 2 and a max perfect 1.3 / 2, up to full.
      {"challenge-time hits heal a missed unit back",
       0.5f,
       4,
       2,
       {{JudgeType::Miss, 0.5f, false},
        {JudgeType::Miss, 0.0f, false},
        {JudgeType::QylTimeEarlyPerfect, 0.55f, false},
        {JudgeType::Miss, 0.05f, false},
        {JudgeType::QylTimeMaxPerfect, 0.7f, false},
        {JudgeType::QylTimeMaxPerfect, 1.0f, false},
        {JudgeType::QylTimeMiss, 0.5f, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeModeScore score(c.passRate);
    score.SetCounts(c.units, c.challengeUnits);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "judgement " << i + 1 << ": " << c.steps[i].type);
      EXPECT_EQ(score.Apply(c.steps[i].type, kUntimed), c.steps[i].crashes);
      EXPECT_NEAR(score.life(), c.steps[i].life, 1e-5f);
    }
    const bool crashed = c.steps.back().crashes;
    EXPECT_EQ(score.crashed(), crashed);
  }
}

TEST(ChallengeModeScore, TheRateCountsHitsAndTheChallengeTimeShareAndGivesDots) {
  struct Case {
    const char* name;
    int units;
    int challengeUnits;
    int perfects;
    int maxPerfects;
    int earlyPerfects;
    float rate;
    int dots;
  };
  const Case cases[] = {
      {"nothing hit", 10, 0, 0, 0, 0, 0.0f, 0},
      {"a fifth", 10, 0, 2, 0, 0, 0.2f, 1},
      {"half", 10, 0, 5, 0, 0, 0.5f, 2},
      {"all but one", 10, 0, 9, 0, 0, 0.9f, 4},
      {"every unit, no challenge time", 10, 0, 10, 0, 0, 1.0f, 5},
      // The weighted combo plays no part: hits count one each.
      {"every unit with every challenge-time unit", 10, 4, 6, 2, 2, 1.2f, 7},
      {"half the challenge-time units", 10, 4, 8, 2, 0, 1.1f, 6},
      // One challenge-time unit divides its term by 1.
      {"one challenge-time unit", 10, 1, 9, 1, 0, 1.2f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeModeScore score(0.5f);
    score.SetCounts(c.units, c.challengeUnits);
    for (int i = 0; i < c.perfects; ++i) score.Apply(JudgeType::Perfect, kUntimed);
    for (int i = 0; i < c.maxPerfects; ++i) score.Apply(JudgeType::QylTimeMaxPerfect, kUntimed);
    for (int i = 0; i < c.earlyPerfects; ++i) score.Apply(JudgeType::QylTimeEarlyPerfect, kUntimed);
    EXPECT_NEAR(score.nowPercent(), c.rate, 1e-6f);
    EXPECT_EQ(score.dotNum(), c.dots);
  }
}

TEST(ChallengeModeScore, DotsStartJustBelowEachRoundRate) {
  const std::pair<float, int> table[] = {{0.19998f, 0}, {0.19999f, 1}, {0.39999f, 2}, {0.5f, 2},     {0.59999f, 3},
                                         {0.79999f, 4}, {0.99999f, 5}, {1.09999f, 6}, {1.19999f, 7}, {1.2f, 7}};
  for (auto [rate, dots] : table)
    EXPECT_EQ(CompletionRate::Reached(rate, CompletionRate::kDotThresholds), dots) << rate;
}

}  // namespace
}  // namespace qylvane
