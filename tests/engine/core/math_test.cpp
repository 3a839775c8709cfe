/*
 * Pins the scalar, vector, colour and rectangle helpers to worked values, including the edges
 * where clamping, empty ranges or shared borders decide the result.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

TEST(Math, ClampLerpAndInverseLerpStayInsideTheirRange) {
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  // The clamped form treats t = 3 as 1 and stops at 4. The unclamped one runs past the end: 2 + 2
  // * (4 - 2) = 6.
  EXPECT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
  // A range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  // A range of zero length would divide by zero, so the answer is 0 whatever the value.
  EXPECT_EQ(InverseLerp(1.0f, 1.0f, 5.0f), 0.0f);
}

TEST(Math, ApproximatelyToleratesRoundingButNotRealDifferences) {
  EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
  // The tolerance grows with the operands: a gap of 0.5 passes at a million, while 1e-6 beside
  // zero counts as different.
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Approximately(0.0f, 1e-6f));
  EXPECT_TRUE(Approximately(0.0f, 0.0f));
}

TEST(Math, VectorAndColourArithmeticWorksComponentWise) {
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
  EXPECT_EQ(2.0f * Vector3(1, 2, 3) - Vector3(1, 1, 1), Vector3(1, 3, 5));
  EXPECT_EQ(-Vector4(1, 2, 3, 4) / 2.0f, Vector4(-0.5f, -1, -1.5f, -2));
  EXPECT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 8}, 0.5f), Vector3(1, 2, 4));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ((Color32{255, 0, 51, 255}.ToColor()), Color(1, 0, 0.2f, 1));
}

TEST(Math, RectContainsItsMinimumEdgeButNotItsMaximum) {
  // Position (1, 2) and size (3, 4), so it spans x from 1 to 4 and y from 2 to 6.
  Rect r{1, 2, 3, 4};
  EXPECT_EQ(r.center(), Vector2(2.5f, 4));
  EXPECT_TRUE(r.Contains({1, 2}));
  EXPECT_FALSE(r.Contains({4, 2}));
  EXPECT_TRUE(r.Overlaps({3.5f, 5, 1, 1}));
  // Touching along x = 4 shares no area and is not an overlap.
  EXPECT_FALSE(r.Overlaps({4, 2, 1, 1}));
}

}  // namespace
