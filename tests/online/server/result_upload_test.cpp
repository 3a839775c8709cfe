#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/json_writer.h"
#include "gameplay/modes/inside_level_result.h"
#include "online/server/qylvane_server.h"

namespace qylvane {
namespace {

InsideLevelResult ChallengeRun(int perfect, int maxPerfect, int early, int late, int allComboNum,
                               int challengeTimeComboNum) {
  InsideLevelResult r;
  r.perfect = perfect;
  r.maxPerfect = maxPerfect;
  r.early = early;
  r.late = late;
  r.allComboNum = allComboNum;
  r.challengeTimeComboNum = challengeTimeComboNum;
  r.miss = 2;
  r.bad = 1;
  return r;
}

TEST(ResultUpload, TheChallengeRateAddsAFifthOfTheChallengeTimeShare) {
  struct Case {
    InsideLevelResult run;
    float expected;
  };
  const std::vector<Case> cases = {
      {ChallengeRun(6, 2, 1, 1, 10, 5), 0.8f + 0.16f},
      // No challenge time: its share is divided by 1, not by 0.
      {ChallengeRun(8, 2, 1, 1, 10, 0), 1.0f + 0.8f},
      // A run without combo units completes nothing of the chart: 0, never NaN.
      {ChallengeRun(0, 0, 0, 0, 0, 0), 0.0f},
      {ChallengeRun(0, 3, 0, 0, 0, 4), 0.15f},
  };
  for (const Case& c : cases) {
    const ChallengeProgress body = QylvaneServer::BuildChallengeProgress(1008, c.run);
    EXPECT_FALSE(std::isnan(body.completeRate));
    EXPECT_FLOAT_EQ(body.completeRate, c.expected) << c.run.allComboNum << " " << c.run.challengeTimeComboNum;
    EXPECT_EQ(body.levelId, 1008);
    EXPECT_EQ(body.perfect, c.run.perfect);
    EXPECT_EQ(body.miss, 2);
    EXPECT_EQ(body.bad, 1);
  }
}

// Each sum is a float before it is divided, and the whole rate is worked in single precision: 1/3 plus
// a fifth of 1/4 rounds to a float one step above what the same sum in double precision rounds to
// (0x1.888888p-2), so only the float working gives this value.
TEST(ResultUpload, TheChallengeRateIsWorkedInSinglePrecision) {
  const ChallengeProgress body = QylvaneServer::BuildChallengeProgress(1008, ChallengeRun(1, 0, 1, 0, 3, 4));
  EXPECT_EQ(body.completeRate, 0x1.88888ap-2f);
  EXPECT_NE(body.completeRate, static_cast<float>(1.0 / 3.0 + 0.2 * 1.0 / 4.0));
}

TEST(ResultUpload, TheChallengeBodyLeavesTheFieldsItDoesNotUseEmpty) {
  const ChallengeProgress body = QylvaneServer::BuildChallengeProgress(7, ChallengeRun(3, 1, 1, 0, 4, 2));
  EXPECT_EQ(engine::WriteJson(body),
            R"({"gameplayId":"","trackAssetId":"","difficultyClassName":"","score":0,"completeRate":1.2,)"
            R"("completeRateScale":0,"maxPerfect":0,"perfect":3,"miss":2,"bad":1,"early":1,"late":0,"comboScore":0,)"
            R"("leftHp":0,"levelId":7})");
}

TEST(ResultUpload, ANormalPlayIsUploadedWithTheTrackTheClassAndTheStoredResult) {
  auto level = std::make_shared<Level>();
  level->id = "aurora";
  auto chart = std::make_shared<ChartInfo>();
  chart->level = "HD";
  auto difficulty = std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{});
  InsideLevelResult run("gp-5", level, difficulty, 100, 5000, 10, 4800, 90, 3, 1, 95, 4, 2, 6, 0.75f, false, false, {},
                        0.5f);
  LastResult last;
  last.score = 912345;
  last.completeRate = 101.5f;
  const ResultParams body = QylvaneServer::BuildResultParams(run, last);
  EXPECT_EQ(engine::WriteJson(body),
            R"({"gameplayId":"gp-5","trackAssetId":"track.aurora","difficultyClassName":"HD","score":912345,)"
            R"("completeRate":101.5,"completeRateScale":0.5,"maxPerfect":6,"perfect":95,"miss":3,"bad":1,"early":4,)"
            R"("late":2,"comboScore":4800,"leftHp":0.75})");
}

}  // namespace
}  // namespace qylvane
