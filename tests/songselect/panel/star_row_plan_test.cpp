// The star row's placement and its change timelines.
#include <gtest/gtest.h>

#include <vector>

#include "songselect/panel/star_row_plan.h"

namespace qylvane {
namespace {

using Kind = StarRowPlan::Step::Kind;
using Row = StarRowPlan::Row;
using Step = StarRowPlan::Step;

// Times in the table are checked to a microsecond.
void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
  // The check is fatal because the loop indexes both lists by the length of got. On a mismatch it
  // leaves this helper only; the calling test still goes on to its end-time check.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].at, want[i].at, 1e-6) << i;
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].row, want[i].row) << i;
    EXPECT_EQ(got[i].star, want[i].star) << i;
  }
}

TEST(StarRowPlan, TheRowIsNeverNarrowerThanFiveStars) {
  // The values fit x = -37 * (max(n, 5) - 1): five stars give -148, six -185 and seven -222, while
  // 0 shares the place of five.
  const std::vector<std::pair<int, float>> cases{{0, -148}, {5, -148}, {6, -185}, {7, -222}};
  for (auto [n, x] : cases) EXPECT_EQ(StarRowPlan::X(n), x) << n;
}

TEST(StarRowPlan, FourToSixBringsInTwoStarsTheSixthWavesAndItEndsNinetyThreeHundredthsLater) {
  const StarRowPlan::Timing t;
  ExpectSteps(
      StarRowPlan::Steps(4, 6, t),
      {{0, Kind::Into, Row::AtTarget, 4}, {0.08, Kind::Into, Row::AtTarget, 5}, {0.08, Kind::Wave, Row::AtTarget, 5}});
  EXPECT_NEAR(StarRowPlan::EndTime(4, 6, t), 0.08 + 0.93, 1e-9);
}

TEST(StarRowPlan, FiveToSevenEndsInTheGoldenRippleOverBothRows) {
  const StarRowPlan::Timing t;
  // The two new stars come 0.08 apart, the ripple starts 0.33 after the second and drops one index
  // every 0.04, so star 0 turns at 0.41 + 6 * 0.04 = 0.65. Indices count from 0: stars 5 and 6
  // were just brought in and are AtTarget, the five older ones are Movable.
  ExpectSteps(StarRowPlan::Steps(5, 7, t), {{0, Kind::Into, Row::AtTarget, 5},
                                            {0.08, Kind::Into, Row::AtTarget, 6},
                                            {0.41, Kind::Upgrade, Row::AtTarget, 6},
                                            {0.45, Kind::Upgrade, Row::AtTarget, 5},
                                            {0.49, Kind::Upgrade, Row::Movable, 4},
                                            {0.53, Kind::Upgrade, Row::Movable, 3},
                                            {0.57, Kind::Upgrade, Row::Movable, 2},
                                            {0.61, Kind::Upgrade, Row::Movable, 1},
                                            {0.65, Kind::Upgrade, Row::Movable, 0}});
  EXPECT_NEAR(StarRowPlan::EndTime(5, 7, t), 0.65 + 0.6, 1e-9);
}

TEST(StarRowPlan, NoChangeEndsAtOnceAndAFallBringsInNothing) {
  const StarRowPlan::Timing t;
  EXPECT_TRUE(StarRowPlan::Steps(3, 3, t).empty());
  EXPECT_EQ(StarRowPlan::EndTime(3, 3, t), 0);
  EXPECT_TRUE(StarRowPlan::Steps(5, 3, t).empty());
  // An empty step list does not mean a change ends at once: a fall still takes 0.85 seconds.
  EXPECT_NEAR(StarRowPlan::EndTime(5, 3, t), 0.85, 1e-9);
}

}  // namespace
}  // namespace qylvane
