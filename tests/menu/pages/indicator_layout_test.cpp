// The indicator's four pictures around the centre: the inner pair large and near, the outer pair small
// and faded, the direct neighbours of a settled page clickable.
#include "menu/pages/indicator_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace qylvane::menu {
namespace {

const engine::AnimationCurve kCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

TEST(IndicatorLayout, SettledOnFiveShowsFourToSevenWithTheNeighboursClickable) {
  const auto slots = IndicatorLayout::Place(5, true, kCurve);
  struct Expected {
    int position;
    float x;
    float scale;
    float alpha;
    bool clickable;
  };
  const std::vector<Expected> expected{
      {4, -120, 0.1f, 0.5f, true},
      {5, 0, 0.2f, 1.0f, false},
      {6, 120, 0.1f, 0.5f, true},
      // t = 2: distance 120 + 75, scale 0.1 x (1 - 0.5 x curve(1)).
      {7, 195, 0.05f, 0.0f, false},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(slots[i].position, expected[i].position) << i;
    EXPECT_FLOAT_EQ(slots[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(slots[i].scale, expected[i].scale) << i;
    EXPECT_FLOAT_EQ(slots[i].alpha, expected[i].alpha) << i;
    EXPECT_EQ(slots[i].index.has_value(), expected[i].clickable) << i;
    if (slots[i].index) {
      EXPECT_EQ(*slots[i].index, expected[i].position) << i;
    }
  }
}

TEST(IndicatorLayout, OnlyNearlySettledNeighboursAreClickableAndNeverWhileDragging) {
  for (const auto& slot : IndicatorLayout::Place(5, false, kCurve)) EXPECT_FALSE(slot.index) << slot.position;
  for (const auto& slot : IndicatorLayout::Place(5.5f, true, kCurve)) EXPECT_FALSE(slot.index) << slot.position;
  const auto near = IndicatorLayout::Place(5.1f, true, kCurve);
  EXPECT_TRUE(near[0].index) << "t = 1.1";
  EXPECT_FALSE(near[1].index) << "t = 0.1";
  EXPECT_TRUE(near[2].index) << "t = 0.9";
  // Half way between 5 and 6 the two nearest are the inner pair, each half way out.
  const auto mid = IndicatorLayout::Place(5.5f, true, kCurve);
  EXPECT_FLOAT_EQ(mid[1].x, -60);
  EXPECT_FLOAT_EQ(mid[2].x, 60);
  EXPECT_FLOAT_EQ(mid[1].scale, 0.2f * 0.75f);
  const auto below = IndicatorLayout::Place(-0.5f, true, kCurve);
  EXPECT_EQ(below[0].position, -2) << "positions below zero floor downwards";
}

}  // namespace
}  // namespace qylvane::menu
