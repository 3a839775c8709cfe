/*
 * Checks curves built from keys of time, value, incoming slope and outgoing slope. Keys are sorted
 * by time when set or added; Evaluate then blends the two keys around the asked time with a cubic
 * Hermite and holds the end values outside them. The exact comparisons work because the inputs are
 * short binary fractions.
 */
#include "engine/render/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, AnEmptyCurveIsZeroAndOneKeyHoldsItsValueEverywhere) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve one({{2.0f, 7.0f, 3.0f, 3.0f}});
  EXPECT_EQ(one.Evaluate(-10.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(2.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(10.0f), 7.0f);
}

TEST(AnimationCurve, FlatTangentsGiveTheSmoothstepBetweenKeysAndClampOutside) {
  const AnimationCurve curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
  // At s = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125.
  EXPECT_EQ(curve.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
  EXPECT_EQ(curve.Evaluate(0.5f), 0.5f);
  EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
  EXPECT_EQ(curve.Evaluate(5.0f), 1.0f);
}

TEST(AnimationCurve, TangentsAreSlopesPerTimeUnitScaledBySegmentLength) {
  // Equal values, leaving upwards at slope 1 and arriving downwards at slope -1 over 2 time units:
  // at the middle h10 = 0.125 and h11 = -0.125, so v = 0.125*2*1 + (-0.125)*2*(-1) = 0.5.
  const AnimationCurve curve({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, -1.0f, 0.0f}});
  EXPECT_EQ(curve.Evaluate(1.0f), 0.5f);
}

TEST(AnimationCurve, UnsortedKeysAreSortedWhenSetAndAdded) {
  AnimationCurve curve({{4.0f, 8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_EQ(curve.keys().front().time, 0.0f);
  // Halfway between 0 and 8; the key added next lands between the two and takes over this time.
  EXPECT_EQ(curve.Evaluate(2.0f), 4.0f);
  curve.AddKey({2.0f, 100.0f, 0.0f, 0.0f});
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[1].value, 100.0f);
  EXPECT_EQ(curve.Evaluate(2.0f), 100.0f);
}

TEST(AnimationCurve, TwoKeysAtOneTimeStepWithoutDividingByZero) {
  const AnimationCurve curve(
      {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_EQ(curve.Evaluate(0.5f), 0.5f);
  // At the shared time the later key wins: just before it the curve nears 1, from it on it is 5.
  EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(curve.Evaluate(1.5f), 5.0f);
  const AnimationCurve onlyStep({{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
  EXPECT_EQ(onlyStep.Evaluate(0.0f), 1.0f);
  EXPECT_EQ(onlyStep.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurve, InfiniteTangentsHoldAndNonFiniteKeyTimesAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing slope holds the left value up to the next key's time, where the curve
  // jumps to 6.
  const AnimationCurve stepped({{0.0f, 2.0f, 0.0f, inf}, {1.0f, 6.0f, 0.0f, 0.0f}});
  EXPECT_EQ(stepped.Evaluate(0.0f), 2.0f);
  EXPECT_EQ(stepped.Evaluate(0.5f), 2.0f);
  EXPECT_EQ(stepped.Evaluate(1.0f), 6.0f);
  // A time that is not a number has no place in the sorted order, so that key is dropped and one
  // remains.
  const AnimationCurve withNan({{std::nanf(""), 9.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}});
  EXPECT_EQ(withNan.length(), 1);
  EXPECT_EQ(withNan.Evaluate(3.0f), 1.0f);
}

TEST(AnimationCurve, LinearAndConstantHelpersGiveStraightLines) {
  const AnimationCurve line = AnimationCurve::Linear(0.0f, 1.0f, 4.0f, 3.0f);
  // The slope is (3 - 1) / (4 - 0) = 0.5 per time unit, so time 1 gives 1 + 0.5.
  EXPECT_EQ(line.Evaluate(1.0f), 1.5f);
  EXPECT_EQ(line.Evaluate(2.0f), 2.0f);
  EXPECT_EQ(line.Evaluate(3.0f), 2.5f);
  EXPECT_EQ(line.Evaluate(8.0f), 3.0f);
  // Both keys stand at time 1, where the slope would be 4 / 0; the tangent is 0 instead, and later
  // times read the last value.
  const AnimationCurve flat = AnimationCurve::Linear(1.0f, 0.0f, 1.0f, 4.0f);
  EXPECT_EQ(flat.keys()[0].outTangent, 0.0f);
  EXPECT_EQ(flat.Evaluate(2.0f), 4.0f);
  const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 0.75f);
  EXPECT_EQ(constant.Evaluate(0.375f), 0.75f);
}

}  // namespace
}  // namespace engine
