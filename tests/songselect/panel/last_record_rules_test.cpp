// The last game record's rules: the histogram and its tag, the accuracy text, stars, status and name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songselect/panel/last_record_rules.h"

namespace qylvane {
namespace {

// Checks how the last game's numbers become what the record panel displays: bar heights and a
// timing tag from the judge bins, and stars, status and texts from the result. The helper fills a
// full-length row of bins from a few pairs, leaving the others at 0. The rules are called
// directly, so no world or widget is needed.
std::vector<int32_t> Bins(std::vector<std::pair<size_t, int32_t>> set) {
  std::vector<int32_t> bins(LastResult::kJudgeBins, 0);
  for (auto [bin, count] : set) bins[bin] = count;
  return bins;
}

TEST(LastRecordHistogram, BarsScaleInRealNumbersAndTheTagStandsOnTheFirstPeak) {
  struct Case {
    const char* what;
    std::vector<int32_t> bins;
    std::vector<std::pair<size_t, float>> heights;
    bool tagged;
    float tagX;
    std::string tagText;
  };
  // A bar is 20 high plus 180 times its share of the peak: 4 of 12 gives 60 + 20 = 80. Bin 9 is on
  // time, and each bin away from it is 10 ms and 41 units of x, so a peak in bin 11 gives +20 and
  // 82. With all bins 0 the bars stay at 20 and there is no tag.
  const std::vector<Case> cases{
      {"a tie takes the first bin",
       Bins({{8, 12}, {11, 12}}),
       {{8, 200}, {11, 200}, {0, 20}},
       true,
       -41,
       "-10<size=24>ms</size>"},
      {"late peak", Bins({{11, 12}, {9, 4}}), {{11, 200}, {9, 80}}, true, 82, "+20<size=24>ms</size>"},
      {"on time", Bins({{9, 3}}), {{9, 200}}, true, 0, "0<size=24>ms</size>"},
      {"a third of the peak is not rounded away",
       Bins({{0, 1}, {18, 3}}),
       {{0, 80}, {18, 200}},
       true,
       369,
       "+90<size=24>ms</size>"},
      {"two sevenths", Bins({{4, 2}, {5, 7}}), {{4, 2 * 180.0f / 7 + 20}}, true, -164, "-40<size=24>ms</size>"},
      {"every bin 0", Bins({}), {{0, 20}, {9, 20}, {18, 20}}, false, 0, ""},
  };
  for (const Case& c : cases) {
    const auto histogram = LastRecordRules::BuildHistogram(c.bins);
    // A wrong length ends the test here, before the bins are used as indices.
    ASSERT_EQ(histogram.heights.size(), LastResult::kJudgeBins) << c.what;
    for (auto [bin, height] : c.heights) EXPECT_FLOAT_EQ(histogram.heights[bin], height) << c.what << " bin " << bin;
    ASSERT_EQ(histogram.tag.has_value(), c.tagged) << c.what;
    if (!c.tagged) continue;
    EXPECT_FLOAT_EQ(histogram.tag->x, c.tagX) << c.what;
    EXPECT_EQ(histogram.tag->text, c.tagText) << c.what;
  }
}

TEST(LastRecordRules, StarsStatusAccuracyAndName) {
  // 120 lights only the seventh star, while a value just below it lights the first six instead.
  EXPECT_EQ(LastRecordRules::StarsShown(120), (std::vector<bool>{false, false, false, false, false, false, true}));
  EXPECT_EQ(LastRecordRules::StarsShown(119.99999f), (std::vector<bool>{true, true, true, true, true, true, false}));
  EXPECT_EQ(LastRecordRules::StarsShown(65), (std::vector<bool>{true, false, false, false, false, false, false}));

  LastResult last;
  last.completeRate = 120;
  last.isClear = true;
  EXPECT_EQ(LastRecordRules::StatusOf(last), LastRecordRules::kPerfect);
  // Mod play comes before the perfect status, even at a rate of 120.
  last.isModPlay = true;
  EXPECT_EQ(LastRecordRules::StatusOf(last), LastRecordRules::kModPlay);
  last.isModPlay = false;
  last.completeRate = 95;
  EXPECT_EQ(LastRecordRules::StatusOf(last), LastRecordRules::kCleared);
  last.isClear = false;
  EXPECT_EQ(LastRecordRules::StatusOf(last), LastRecordRules::kNotCleared);

  // The whole part keeps the full size, and the fraction follows with four decimals in smaller
  // type.
  EXPECT_EQ(LastRecordRules::AccuracyText(98.5f), "98<size=64>.5000%</size>");
  EXPECT_EQ(LastRecordRules::ShownName("abc#1234"), "abc");
  EXPECT_EQ(LastRecordRules::ShownName("plain"), "plain");
  // Either kind of line break becomes a single space.
  EXPECT_EQ(LastRecordRules::DateLine("2026.12.27\n11:30:00"), "2026.12.27 11:30:00");
  EXPECT_EQ(LastRecordRules::DateLine("2026.12.27\r\n11:30:00"), "2026.12.27 11:30:00");
}

}  // namespace
}  // namespace qylvane
