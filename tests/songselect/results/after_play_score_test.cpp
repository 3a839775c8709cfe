/*
 * Checks the arithmetic that turns a finished run into a stored result and a best score, with no
 * server or world involved. A Play is filled with a few counters and turned into the run's result;
 * from that come the raw rate, then the last result and, out of it, the best score merged into a
 * level. The raw rate is passed on by the caller, so RawRate has to run before BuildLastResult.
 * The expected numbers can be worked out by hand from the counters.
 */
#include "songselect/results/after_play_score.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/catalogue/level.h"

namespace qylvane {
namespace {

// Fields left out of a case stay 0, with a scale of 1 for an unmodified run. Designated
// initializers must follow the order in which the fields are declared here.
struct Play {
  int32_t comboScore = 0;
  int32_t maxComboScore = 0;
  int32_t early = 0;
  int32_t late = 0;
  int32_t maxPerfect = 0;
  int32_t challengeTimeComboNum = 0;
  int32_t perfect = 0;
  int32_t allComboNum = 0;
  float completeRateScale = 1.0f;
  bool crashed = false;

  InsideLevelResult Result() const {
    InsideLevelResult r;
    r.comboScore = comboScore;
    r.maxComboScore = maxComboScore;
    r.early = early;
    r.late = late;
    r.maxPerfect = maxPerfect;
    r.challengeTimeComboNum = challengeTimeComboNum;
    r.perfect = perfect;
    r.allComboNum = allComboNum;
    r.completeRateScale = completeRateScale;
    r.crashed = crashed;
    return r;
  }
};

// The raw rate is comboScore / maxComboScore + 0.2 * (maxPerfect + early + late) /
// challengeTimeComboNum. With 10 + 1 + 1 over 8 that is 1 + 0.3 = 1.3, which stays as it is in the
// raw rate and is cut to 120 in the record. The scale is applied on recording too: 0.9 * 0.8 gives
// 72.
TEST(AfterPlayScore, TheRateAddsAFifthOfTheChallengeTimeShareAndIsClampedOnlyWhenRecorded) {
  struct Case {
    const char* what;
    Play run;
    float raw;
    float completeRate;
    bool fullCombo;
    bool modPlay;
  };
  const std::vector<Case> cases = {
      {"nine tenths of the combo score", {.comboScore = 180, .maxComboScore = 200}, 0.9f, 90.0f, false, false},
      {"the same under a scoring mod",
       {.comboScore = 180, .maxComboScore = 200, .completeRateScale = 0.8f},
       0.9f,
       72.0f,
       false,
       true},
      {"every challenge-time note max perfect",
       {.comboScore = 200, .maxComboScore = 200, .maxPerfect = 10, .challengeTimeComboNum = 10},
       1.2f,
       120.0f,
       true,
       false},
      {"more than full marks is clamped to 120",
       {.comboScore = 200, .maxComboScore = 200, .early = 1, .late = 1, .maxPerfect = 10, .challengeTimeComboNum = 8},
       1.3f,
       120.0f,
       true,
       false},
      {"no challenge time divides its share by 1",
       {.comboScore = 100, .maxComboScore = 200, .early = 1, .late = 1, .maxPerfect = 0},
       0.9f,
       90.0f,
       false,
       false},
      {"a chart without combo score gives 0, not NaN",
       {.maxPerfect = 2, .challengeTimeComboNum = 4},
       0.1f,
       10.0f,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const InsideLevelResult result = c.run.Result();
    const float raw = AfterPlayScore::RawRate(result);
    EXPECT_FLOAT_EQ(raw, c.raw);
    const LastResult last = AfterPlayScore::BuildLastResult(result, raw, "");
    EXPECT_FLOAT_EQ(last.completeRate, c.completeRate);
    // Full combo follows from the combo score reaching its maximum, but 0 of 0 does not count as
    // one.
    EXPECT_EQ(last.isFullCombo, c.fullCombo);
    EXPECT_EQ(last.isModPlay, c.modPlay);
    EXPECT_FLOAT_EQ(last.completeRateScale, c.run.completeRateScale);
  }
}

// For 999 of 1000 with 3 max perfects, the hit share gives 999000 and the bonus 300. The bonus
// comes on top of the million, so a score can go as high as 1100000 in these cases.
TEST(AfterPlayScore, TheScoreIsTheHitShareOfAMillionPlusAHundredPerMaxPerfect) {
  struct Case {
    int32_t hit, all, maxPerfect, expected;
  };
  const std::vector<Case> cases = {
      {999, 1000, 3, 999300},
      {1000, 1000, 1000, 1100000},
      // 1/3 of a million is 333 333.34 in single precision; the half added rounds it to 333 333.
      {1, 3, 0, 333333},
      {2, 3, 0, 666667},
      {0, 500, 0, 0},
      // A chart without combo units scores its bonus only (the share would be NaN).
      {0, 0, 4, 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AfterPlayScore::Score(c.hit, c.all, c.maxPerfect), c.expected) << c.hit << "/" << c.all;
  }
}

TEST(AfterPlayScore, TheLastResultCopiesTheRunIntoItsOwnNames) {
  InsideLevelResult r = Play{.comboScore = 150,
                             .maxComboScore = 200,
                             .early = 2,
                             .late = 1,
                             .maxPerfect = 3,
                             .challengeTimeComboNum = 10,
                             .perfect = 996,
                             .allComboNum = 1000,
                             .crashed = true}
                            .Result();
  // These counters are not part of Play, so they are set on the built result.
  r.maxCombo = 420;
  r.bad = 1;
  r.miss = 0;
  r.judgeCount[4] = 7;
  const LastResult last = AfterPlayScore::BuildLastResult(r, AfterPlayScore::RawRate(r), "2024.05.01 18:03:09");
  // Hits are perfect plus max perfect, 996 + 3 = 999. The highest score takes the challenge-time
  // count as its possible max perfects: 1000000 + 10 * 100 = 1001000.
  EXPECT_EQ(last.score, 999300);
  EXPECT_EQ(last.maxScore, 1001000);
  EXPECT_EQ(last.hit, 999);
  EXPECT_EQ(last.maxHit, 1000);
  // The names shift here: the run's maxCombo becomes combo, while the record's maxCombo is the
  // run's maxComboScore.
  EXPECT_EQ(last.combo, 420);
  EXPECT_EQ(last.maxCombo, 200);
  EXPECT_EQ(last.bad, 1);
  EXPECT_EQ(last.early, 2);
  EXPECT_EQ(last.late, 1);
  EXPECT_FALSE(last.isClear);
  ASSERT_EQ(last.judgeCount.size(), LastResult::kJudgeBins);
  EXPECT_EQ(last.judgeCount[4], 7);
  EXPECT_EQ(last.dateStr, "2024.05.01 18:03:09");
}

TEST(AfterPlayScore, AScaledRunMergesItsRateButNoScoreOrMarks) {
  auto chart = std::make_shared<ChartInfo>();
  chart->level = "HD";
  Level level;
  level.chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));

  const InsideLevelResult scaled = Play{.comboScore = 180, .maxComboScore = 200, .completeRateScale = 0.8f}.Result();
  const LastResult last = AfterPlayScore::BuildLastResult(scaled, AfterPlayScore::RawRate(scaled), "");
  const BestScore best = AfterPlayScore::BuildBestScore(last, "HD");
  EXPECT_EQ(best.difficultyClassName, "HD");
  EXPECT_FLOAT_EQ(best.completeRate, 72.0f);
  // A scale other than 1 keeps the rate but drops score, clear and full combo, so a modified run
  // cannot replace those of a plain one.
  EXPECT_EQ(best.score, 0);
  EXPECT_FALSE(best.isClear);
  EXPECT_FALSE(best.isFullCombo);
  EXPECT_TRUE(best.trackAssetId.empty());
  EXPECT_EQ(level.SetBestScore(best), Level::kRateImproved);

  const InsideLevelResult plain =
      Play{.comboScore = 200, .maxComboScore = 200, .perfect = 10, .allComboNum = 10}.Result();
  const LastResult full = AfterPlayScore::BuildLastResult(plain, AfterPlayScore::RawRate(plain), "");
  const BestScore better = AfterPlayScore::BuildBestScore(full, "HD");
  EXPECT_EQ(better.score, 1000000);
  EXPECT_TRUE(better.isClear);
  // The level still holds the 72 percent from the first merge. The plain run brings 100 percent
  // and a score above 0, so both flags come back joined in one value.
  EXPECT_EQ(level.SetBestScore(better), Level::kScoreOrClearImproved | Level::kRateImproved);
}

TEST(AfterPlayScore, TheDateIsWrittenWithPointsBetweenTheDateFields) {
  using namespace std::chrono;
  // The fields 5, 1, 3 and 9 have one digit, so the text shows the padding with zeros; the hour
  // goes through unchanged.
  const auto local = sys_days{year{2024} / 5 / 1} + hours{18} + minutes{3} + seconds{9};
  EXPECT_EQ(AfterPlayScore::DateText(local), "2024.05.01 18:03:09");
}

}  // namespace
}  // namespace qylvane
