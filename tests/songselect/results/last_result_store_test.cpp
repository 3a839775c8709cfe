/*
 * Pins down how a LastResult is stored. Save writes it as JSON under a key made from the chart and
 * the user, Load reads it back for the same pair, and Read parses a text on its own. The whole
 * text is compared, so renaming, reordering or adding a field makes the first test fail.
 */
#include "songselect/results/last_result_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

TEST(LastResultStore, TheRecordIsStoredInItsDeclaredFieldOrderUnderTheChartAndTheUser) {
  engine::testing::TestWorld world;
  LastResult last;
  last.completeRate = 72.5f;
  last.completeRateScale = 0.8f;
  last.score = 999300;
  last.maxScore = 1001000;
  last.hit = 999;
  last.maxHit = 1000;
  last.combo = 420;
  last.maxCombo = 1500;
  last.bad = 1;
  last.early = 2;
  last.late = 3;
  // `miss` and `isFullCombo` keep their defaults, yet the expected text contains them: default
  // values are written out too.
  last.isClear = true;
  last.isModPlay = true;
  // One count in the middle of the 19 bins shows that positions are kept and zeros are written.
  last.judgeCount[9] = 12;
  last.dateStr = "2024.05.01 18:03:09";

  const std::string json = LastResultStore::Save("chart.aurora.HD", "u-42", last);
  EXPECT_EQ(json,
            R"({"completeRate":72.5,"completeRateScale":0.8,"score":999300,"maxScore":1001000,"hit":999,)"
            R"("maxHit":1000,"combo":420,"maxCombo":1500,"bad":1,"miss":0,"early":2,"late":3,"isFullCombo":false,)"
            R"("isClear":true,"isModPlay":true,"judgeCount":[0,0,0,0,0,0,0,0,0,12,0,0,0,0,0,0,0,0,0],)"
            R"("dateStr":"2024.05.01 18:03:09"})");
  // The key is the chart key followed directly by the user id, with no separator.
  EXPECT_EQ(SaveManagement::Current().LoadString("chart.aurora.HDu-42", std::nullopt), json);
  EXPECT_EQ(LastResultStore::Load("chart.aurora.HD", "u-42"), last);
  // The same chart under another user has no record of its own.
  EXPECT_EQ(LastResultStore::Load("chart.aurora.HD", "u-7"), std::nullopt);
}

TEST(LastResultStore, AnUnreadableRecordCountsAsNoneAndAShortHistogramReadsAsZeros) {
  struct Case {
    const char* json;
    bool readable;
  };
  // A field of the wrong type rejects the whole record, while a missing field or a short histogram
  // is accepted and filled with defaults.
  const std::vector<Case> cases = {
      {"", false},
      {"not json", false},
      {"[1,2]", false},
      {R"({"score":"high"})", false},
      {R"({"judgeCount":"none"})", false},
      {R"({"score":5})", true},
      {R"({"score":5,"judgeCount":[3,4]})", true},
      {R"({"score":5,"judgeCount":[]})", true},
  };
  for (const Case& c : cases) {
    const std::optional<LastResult> read = LastResultStore::Read(c.json);
    ASSERT_EQ(read.has_value(), c.readable) << c.json;
    // All the readable rows carry a score of 5, so the checks below fit each of them.
    if (!read) continue;
    EXPECT_EQ(read->score, 5);
    // Whatever length was stored, the histogram comes back with all its bins, so index 18 exists
    // even for an empty array.
    ASSERT_EQ(read->judgeCount.size(), LastResult::kJudgeBins) << c.json;
    EXPECT_EQ(read->judgeCount[18], 0);
  }
  // Stored counts keep their places from the front and the zeros are added behind them.
  EXPECT_EQ(LastResultStore::Read(R"({"judgeCount":[3,4]})")->judgeCount[1], 4);
}

}  // namespace
}  // namespace qylvane
