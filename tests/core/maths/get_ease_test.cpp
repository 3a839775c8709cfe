/*
 * Checks a table of easing curves stored as samples 0 to 100, read by sample index or by a
 * progress from 0 to 1. Reading by progress interpolates between neighbouring samples, so several
 * tests work out their expected value from GetEaseWithIndex. Curve numbers and indices outside the
 * table are clamped to its ends.
 */
#include "core/maths/get_ease.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using qylvane::InLevel::GetEase;

TEST(GetEase, TheTableHoldsNineteenCurvesNumberedByTheirPlace) {
  const auto& curves = GetEase::EaseInfos();
  ASSERT_EQ(curves.size(), 19u);
  for (int n = 0; n < 19; ++n) EXPECT_EQ(curves[n].code, n);
  // A second call must hand out the same object, not another table with equal contents.
  EXPECT_EQ(&GetEase::EaseInfos(), &curves);
}

TEST(GetEase, EveryCurveRunsFromZeroToOneButTheConstants) {
  // Curve 13 is 0 throughout and curve 14 is 1 throughout, so 13 ends at 0 and 14 starts at 1.
  for (int n = 0; n < 19; ++n) {
    float start = n == 14 ? 1.0f : 0.0f;
    float end = n == 13 ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(GetEase::GetEaseWithProgress(0.0f, n), start) << n;
    EXPECT_FLOAT_EQ(GetEase::GetEaseWithProgress(1.0f, n), end) << n;
    EXPECT_FLOAT_EQ(GetEase::GetEaseWithProgress(7.5f, n), end) << n;
    EXPECT_FLOAT_EQ(GetEase::GetEaseWithProgress(-0.01f, n), start) << n;
    EXPECT_FLOAT_EQ(GetEase::GetEaseWithProgress(-3.0f, n), start) << n;
  }
}

TEST(GetEase, MiddleSamplesFollowEachCurvesFormula) {
  struct Case {
    int curve;
    float value;
  };
  // Curves 1, 4, 7 and 10 are powers two to five of the progress, and the one after each is its
  // mirror: 0.125 for curve 4, 1 - 0.125 for curve 5. Curve 15 is 1 - sqrt(0.75), and 17 is the
  // sine of 45 degrees.
  const Case cases[] = {{0, 0.5f},        {1, 0.25f},       {2, 0.75f},       {3, 0.5f},       {4, 0.125f},
                        {5, 0.875f},      {6, 0.5f},        {7, 0.0625f},     {8, 0.9375f},    {9, 0.5f},
                        {10, 0.03125f},   {11, 0.96875f},   {12, 0.5f},       {13, 0.0f},      {14, 1.0f},
                        {15, 0.1339746f}, {16, 0.8660254f}, {17, 0.7071068f}, {18, 0.2928932f}};
  for (Case c : cases) {
    EXPECT_NEAR(GetEase::GetEaseWithProgress(0.5f, c.curve), c.value, 1e-6f) << c.curve;
  }
}

TEST(GetEase, InOutCurvesSqueezeTheInCurveIntoTheFirstHalfAndTheOutCurveIntoTheSecond) {
  for (int inOut : {3, 6, 9, 12}) {
    EXPECT_EQ(GetEase::GetEaseWithIndex(50, inOut), 0.5f) << inOut;
    EXPECT_EQ(GetEase::GetEaseWithProgress(0.5f, inOut), 0.5f) << inOut;
    for (int m = 0; m < 50; ++m) {
      // The in curve stands two places before its combined curve and the out curve one. Sample 10
      // of curve 3 is half of sample 20 of curve 1: 0.5 * 0.04 = 0.02.
      EXPECT_EQ(GetEase::GetEaseWithIndex(m, inOut), 0.5f * GetEase::GetEaseWithIndex(2 * m, inOut - 2));
      EXPECT_EQ(GetEase::GetEaseWithIndex(50 + m, inOut), 0.5f + 0.5f * GetEase::GetEaseWithIndex(2 * m, inOut - 1));
    }
  }
}

TEST(GetEase, ProgressBetweenSamplesIsInterpolated) {
  EXPECT_EQ(GetEase::GetEaseWithProgress(0.25f, 1), 0.0625f);
  float s25 = GetEase::GetEaseWithIndex(25, 1);
  float s26 = GetEase::GetEaseWithIndex(26, 1);
  // Halfway between samples 25 and 26 the result is (0.0625 + 0.0676) / 2 = 0.06505, not the exact
  // square 0.065025, and the tolerance is tight enough to tell them apart.
  EXPECT_NEAR(GetEase::GetEaseWithProgress(0.255f, 1), (s25 + s26) / 2, 1e-6f);
  // Just above 0.99 the value heads for the last sample.
  EXPECT_NEAR(GetEase::GetEaseWithProgress(0.995f, 2), (GetEase::GetEaseWithIndex(99, 2) + 1.0f) / 2, 1e-6f);
}

TEST(GetEase, ProgressJustBelowZeroExtendsTheFirstInterval) {
  float s0 = GetEase::GetEaseWithIndex(0, 0);
  float s1 = GetEase::GetEaseWithIndex(1, 0);
  // This lies half an interval before sample 0, so the line through the first two samples is
  // followed backwards to about -0.005. A whole interval back, at -0.01, the start value is given
  // instead.
  EXPECT_NEAR(GetEase::GetEaseWithProgress(-0.005f, 0), s0 - 0.5f * (s1 - s0), 1e-6f);
}

TEST(GetEase, IndexLookupsClampTheIndex) {
  EXPECT_EQ(GetEase::GetEaseWithIndex(-5, 0), 0.0f);
  EXPECT_EQ(GetEase::GetEaseWithIndex(250, 0), 1.0f);
  EXPECT_EQ(GetEase::GetEaseWithIndex(INT_MIN, 5), 0.0f);
  EXPECT_EQ(GetEase::GetEaseWithIndex(INT_MAX, 5), 1.0f);
}

TEST(GetEase, CurveNumbersOutsideTheTableAreClampedToItsEnds) {
  for (float p : {0.0f, 0.3f, 0.77f, 1.0f}) {
    EXPECT_EQ(GetEase::GetEaseWithProgress(p, -1), GetEase::GetEaseWithProgress(p, 0));
    EXPECT_EQ(GetEase::GetEaseWithProgress(p, INT_MIN), GetEase::GetEaseWithProgress(p, 0));
    EXPECT_EQ(GetEase::GetEaseWithProgress(p, 19), GetEase::GetEaseWithProgress(p, 18));
    EXPECT_EQ(GetEase::GetEaseWithProgress(p, INT_MAX), GetEase::GetEaseWithProgress(p, 18));
  }
  EXPECT_EQ(GetEase::GetEaseWithIndex(40, 99), GetEase::GetEaseWithIndex(40, 18));
}

TEST(GetEase, NotFiniteProgressGivesAnEndOfTheCurve) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int n = 0; n < 19; ++n) {
    EXPECT_EQ(GetEase::GetEaseWithProgress(inf, n), GetEase::GetEaseWithIndex(100, n)) << n;
    EXPECT_EQ(GetEase::GetEaseWithProgress(-inf, n), GetEase::GetEaseWithIndex(0, n)) << n;
    // NaN compares false with both limits, so range checks alone would let it through; it must
    // give the start of the curve.
    EXPECT_EQ(GetEase::GetEaseWithProgress(std::nanf(""), n), GetEase::GetEaseWithIndex(0, n)) << n;
    // Finite, but multiplying it by 100 to get a sample index overflows float.
    EXPECT_EQ(GetEase::GetEaseWithProgress(3e38f, n), GetEase::GetEaseWithIndex(100, n)) << n;
  }
}

}  // namespace
