/*
 * Checks the conversion between chart time in beats and real time in seconds, for single times and
 * for ranges, on small charts whose results can be worked out by hand. A shift's value multiplies
 * the base tempo from its beat on, and its floorPosition is the second at which it starts. The
 * cases cover no shifts, the default shift, two shifts, and times before the first one.
 */
#include "gameplay/chart/chart_time.h"

#include <gtest/gtest.h>

#include "engine/text/json_reader.h"

namespace {

using qylvane::InLevel::Chart;
using qylvane::InLevel::ChartTime;

Chart Read(const char* text) {
  auto chart = engine::ReadJson<Chart>(text);
  // EXPECT is used because ASSERT works only in functions returning void; a text that fails to
  // read is reported and yields a default chart.
  EXPECT_TRUE(chart.ok()) << chart.error();
  if (!chart.ok()) return Chart{};
  return std::move(chart).value();
}

TEST(ChartTime, WithoutShiftsTheBaseTempoAloneApplies) {
  Chart chart = Read(R"({"bPM": 120, "bpmShifts": []})");
  // The written empty list must replace the default shift, or the no-shift case would not be
  // tested.
  ASSERT_TRUE(chart.bpmShifts.empty());
  // 120 beats a minute are 2 a second, so 4 beats last 2 s.
  EXPECT_EQ(ChartTime::ChartTimeToRealTime(chart, 4), 2.0f);
  EXPECT_EQ(ChartTime::RealTimeToChartTime(chart, 3), 6.0f);
  EXPECT_EQ(ChartTime::RealTimeRangeToChartTime(chart, 1, 3), 4.0f);
  EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(chart, 2, 10), 4.0f);
}

TEST(ChartTime, AChartWithoutTheShiftKeyKeepsOneShiftThatMatchesTheBaseTempo) {
  Chart missing = Read(R"({"bPM": 120})");
  Chart empty = Read(R"({"bPM": 120, "bpmShifts": []})");
  ASSERT_EQ(missing.bpmShifts.size(), 1u);
  // The times -1 and 0 lie before the range start of 0.5, so backward ranges are compared too.
  for (double t : {-1.0, 0.0, 0.75, 3.0, 100.5}) {
    EXPECT_EQ(ChartTime::RealTimeToChartTime(missing, t), ChartTime::RealTimeToChartTime(empty, t)) << t;
    EXPECT_EQ(ChartTime::ChartTimeToRealTime(missing, t), ChartTime::ChartTimeToRealTime(empty, t)) << t;
    EXPECT_EQ(ChartTime::RealTimeRangeToChartTime(missing, 0.5, t), ChartTime::RealTimeRangeToChartTime(empty, 0.5, t));
    EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(missing, 0.5, t), ChartTime::ChartTimeRageToRealTime(empty, 0.5, t));
  }
}

class TwoShifts : public ::testing::Test {
 protected:
  // The second shift starts at 4 s because 8 beats pass at 2 a second; from there the tempo is 4 a
  // second.
  Chart chart = Read(R"({"bPM": 120, "bpmShifts": [
      {"time": 0, "value": 1, "floorPosition": 0}, {"time": 8, "value": 2, "floorPosition": 4}]})");
};

TEST_F(TwoShifts, EachTimeUsesTheShiftItFallsIn) {
  struct Case {
    double seconds;
    float beats;
  };
  // Beat 10 is 2 beats into the second shift: 4 + 2 / 4 = 4.5 s.
  for (Case c : {Case{0, 0}, {2, 4}, {4, 8}, {5, 12}, {4.5, 10}}) {
    EXPECT_EQ(ChartTime::RealTimeToChartTime(chart, c.seconds), c.beats) << c.seconds;
    EXPECT_EQ(ChartTime::ChartTimeToRealTime(chart, c.beats), static_cast<float>(c.seconds)) << c.beats;
  }
}

TEST_F(TwoShifts, RangesAddTheStretchesOfEveryShiftCrossed) {
  // Beats 6 to 8 take 1 s and beats 8 to 10 take 0.5 s.
  EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(chart, 6, 10), 1.5f);
  EXPECT_EQ(ChartTime::RealTimeRangeToChartTime(chart, 3, 5), 6.0f);
  EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(chart, 9, 10), 0.25f);
}

TEST_F(TwoShifts, AnEndBeforeTheStartIsMeasuredWithTheStartsShift) {
  // Beats 10 back to 6 at the doubled tempo of the second shift: -1 s (the forward range is 1.5 s).
  EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(chart, 10, 6), -1.0f);
  // The 2 s back count 4 beats each, although the forward range gives 6.
  EXPECT_EQ(ChartTime::RealTimeRangeToChartTime(chart, 5, 3), -8.0f);
}

TEST(ChartTime, ATimeBeforeTheFirstShiftExtrapolatesFromIt) {
  Chart chart = Read(R"({"bPM": 60, "bpmShifts": [{"time": 4, "value": 2, "floorPosition": 2}]})");
  // The shift runs at 2 beats a second from beat 4 at 2 s, so 1 s is 4 - 2 = beat 2.
  EXPECT_EQ(ChartTime::RealTimeToChartTime(chart, 1), 2.0f);
  EXPECT_EQ(ChartTime::ChartTimeToRealTime(chart, 0), 0.0f);
  EXPECT_EQ(ChartTime::ChartTimeRageToRealTime(chart, 0, 4), 2.0f);
}

}  // namespace
