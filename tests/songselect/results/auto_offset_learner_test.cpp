/*
 * Follows a play's timing histogram on its way to a suggested offset. The rate gives a weight, the
 * fullest bin gives a candidate offset, the two are appended as an entry to a list separated by
 * semicolons, and the weighted mean of that list becomes the result. The first tests call these
 * steps directly on strings and arrays. The AutoOffsetPlays fixture runs them through Apply, which
 * works from the offset in the settings and keeps the records and the result under per-user save
 * keys.
 */
#include "songselect/results/auto_offset_learner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "core/save/settings_control.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

// Puts all hits in one bin, so the peak is never a tie. `bin` must lie between 0 and 18.
std::array<int32_t, 19> PeakAt(int32_t bin) {
  std::array<int32_t, 19> counts{};
  counts[static_cast<size_t>(bin)] = 5;
  return counts;
}

TEST(AutoOffsetLearner, TheWeightGrowsFromARateOfPointSixToFullAtOnePointTwo) {
  EXPECT_EQ(AutoOffsetLearner::Weight(0.5f), 0.0f);
  EXPECT_EQ(AutoOffsetLearner::Weight(0.6f), 0.0f);
  // The curve is not linear: 0.9 is halfway between 0.6 and 1.2, yet weighs 0.5 squared, 0.25.
  EXPECT_NEAR(AutoOffsetLearner::Weight(0.9f), 0.25f, 1e-6f);
  // Single precision lands just under 0.25, so an entry written from this weight need not read
  // "0.25".
  EXPECT_LT(AutoOffsetLearner::Weight(0.9f), 0.25f);
  EXPECT_EQ(AutoOffsetLearner::Weight(1.2f), 1.0f);
  EXPECT_EQ(AutoOffsetLearner::Weight(1.4f), 1.0f);
}

TEST(AutoOffsetLearner, ThePeakIsTheFirstOfTheLargestCountersAndMovesTheOffsetTenMsABin) {
  // Bins 2 and 3 tie at 7 and the lower one wins; the bins not listed are zero.
  std::array<int32_t, 19> tie{0, 4, 7, 7, 0};
  EXPECT_EQ(AutoOffsetLearner::PeakBin(tie), 2);
  EXPECT_EQ(AutoOffsetLearner::PeakBin(std::array<int32_t, 19>{}), std::nullopt);
  // Bin 2 lies seven bins below the centre, bin 9, so the candidate is 15 - 7 * 10 = -55.
  EXPECT_EQ(AutoOffsetLearner::Candidate(15.0f, 2), -55.0f);
  EXPECT_EQ(AutoOffsetLearner::Candidate(15.0f, AutoOffsetLearner::kCentreBin), 15.0f);

  // Starting from an empty list, the run leaves one entry with the full weight of 1. One entry is
  // too few for a result.
  const auto learnt = AutoOffsetLearner::Learn("", 15.0f, 1.2f, tie);
  ASSERT_TRUE(learnt);
  EXPECT_EQ(learnt->records, "-55,1");
  EXPECT_EQ(learnt->result, std::nullopt);
}

TEST(AutoOffsetLearner, ARunThatTeachesNothingLeavesTheRecordsAlone) {
  // A weight of 0 here and a histogram without hits below both give nullopt, so there is no new
  // list to store over the old one.
  EXPECT_EQ(AutoOffsetLearner::Learn("20,1", 0.0f, 0.6f, PeakAt(11)), std::nullopt);
  EXPECT_EQ(AutoOffsetLearner::Learn("20,1", 0.0f, 1.2f, std::array<int32_t, 19>{}), std::nullopt);
}

TEST(AutoOffsetLearner, TheWeightedMeanIsRoundedHalfToEven) {
  struct Case {
    std::vector<std::string> entries;
    std::optional<int32_t> expected;
  };
  // Half to even sends 12.5 down to 12 but 13.5 up to 14. When the weights add up to 0 there is no
  // mean, so the answer is nullopt and not a division by zero.
  const std::vector<Case> cases = {
      {{"20,1", "10,0.25", "20,1", "20,1", "20,1"}, 19},  // 82.5 / 4.25 = 19.41...
      {{"10,1", "15,1"}, 12},                             // 12.5
      {{"13,1", "14,1"}, 14},                             // 13.5
      {{"-12,1", "-13,1"}, -12},                          // -12.5
      // Entries that are not two numbers are left out of the mean.
      {{"garbage", "20,1", "7;", "1,2,3", "30,1"}, 25},
      {{"garbage", ","}, std::nullopt},
      {{"20,0", "10,0"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutoOffsetLearner::Suggestion(c.entries), c.expected) << c.entries.front();
  }
}

class AutoOffsetPlays : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "u-42";

  // One good run whose timing peaks `bins` away from the centre at the given rate.
  void Play(float offsetMs, int32_t peakBin, float rawRate) {
    // The candidate is counted from the offset the run was played with, so the setting has to be
    // in place before Apply reads it.
    SettingsControl::Current().SetOffsetInMillisecond(offsetMs);
    AutoOffsetLearner::Apply(kUser, rawRate, PeakAt(peakBin));
  }
  std::string Records() {
    return SaveManagement::Current()
        .LoadString(SaveManagement::AutoOffsetAdjustRecordsKey(kUser), std::string())
        .value_or("");
  }
  bool HasResult() { return SaveManagement::Current().HasKey(SaveManagement::AutoOffsetAdjustResultKey(kUser)); }
  // -999 stands for no stored result and is far from what these plays can produce.
  int32_t Result() { return SaveManagement::Current().LoadInt(SaveManagement::AutoOffsetAdjustResultKey(kUser), -999); }

  engine::testing::TestWorld world;
};

TEST_F(AutoOffsetPlays, TheFifthPlaySuggestsAnOffsetAndTheSixthDropsTheOldestRecord) {
  Play(0.0f, 11, 1.2f);   // candidate 20, weight 1
  Play(0.0f, 10, 0.9f);   // candidate 10, weight 0.25 (a little less in single precision)
  Play(5.0f, 10, 1.2f);   // candidate 15
  Play(10.0f, 10, 1.2f);  // candidate 20
  const std::string four = Records();
  // Three separators mean four entries, one short of the five needed for a result.
  EXPECT_EQ(std::count(four.begin(), four.end(), ';'), 3);
  EXPECT_FALSE(HasResult());

  Play(0.0f, 11, 1.2f);  // candidate 20: (20 + 2.5 + 15 + 20 + 20) / 4.25 = 18.2
  EXPECT_EQ(Result(), 18);

  // Candidate 30; the first record goes: (2.5 + 15 + 20 + 20 + 30) / 4.25 = 20.6 (all six would give 20.48).
  Play(0.0f, 12, 1.2f);
  EXPECT_EQ(Result(), 21);
  const std::string records = Records();
  // Still four separators: the list holds at most five entries, so the sixth play pushed out the
  // first one, 20, and the list now starts with the 10.
  EXPECT_EQ(std::count(records.begin(), records.end(), ';'), 4);
  EXPECT_EQ(records.substr(0, 3), "10,");
  EXPECT_EQ(records.substr(records.size() - 5), ";30,1");
}

TEST_F(AutoOffsetPlays, RecordsOfTheDesignedSequenceGiveNineteen) {
  // Four earlier records as the writer left them; the fifth play completes (20,1) (10,0.25) (20,1)x3.
  SaveManagement::Current().SaveString(
      SaveManagement::AutoOffsetAdjustRecordsKey(kUser),
      "20,1;" + AutoOffsetLearner::Entry(10.0f, AutoOffsetLearner::Weight(0.9f)) + ";20,1;20,1");
  // Bin 11 is two above the centre, so from an offset of 0 the fifth entry is 20 with weight 1.
  Play(0.0f, 11, 1.2f);
  EXPECT_EQ(Result(), 19);
}

TEST_F(AutoOffsetPlays, FractionalOffsetsAreWrittenWithADecimalPoint) {
  // Bin 9 is the centre, so the candidate is the offset itself, -12.5.
  Play(-12.5f, 9, 0.9f);
  const std::string records = Records();
  EXPECT_EQ(records.substr(0, 6), "-12.5,");
  // The comma separates offset from weight. A decimal comma in either number would add a second
  // one, and the entry would no longer read as two numbers.
  EXPECT_EQ(records.find(',', 6), std::string::npos);
  EXPECT_EQ(records.substr(6, 2), "0.");
}

}  // namespace
}  // namespace qylvane
