/*
 * Checks that a seed fixes the whole sequence, that an unseeded source can name its seed, and that
 * ranges include the low end but not the high end.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/runtime.h"

namespace {

std::vector<double> Draw(engine::Random& r) {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    // Alternates both kinds of draw, so the comparison also covers how they advance the shared
    // state.
    out.push_back(r.Float(-2.5f, 2.5f));
    out.push_back(r.Int(-3, 4));
  }
  return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  engine::Runtime runtime;
  engine::Random& random = runtime.Get<engine::Random>();
  random.SetSeed(42);
  EXPECT_EQ(random.Seed(), 42u);
  std::vector<double> first = Draw(random);
  random.SetSeed(42);
  EXPECT_EQ(Draw(random), first);

  engine::Random other;
  other.SetSeed(43);
  EXPECT_NE(Draw(other), first);
}

TEST(Random, AnUnpinnedSourceReportsTheSeedThatReproducesIt) {
  engine::Random a;
  engine::Random b;
  b.SetSeed(a.Seed());
  EXPECT_EQ(Draw(a), Draw(b));
}

TEST(Random, ValuesStayInTheirRangesAndCoverThem) {
  engine::Random r;
  r.SetSeed(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    float f = r.Float(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LT(f, 1.0f);
    int n = r.Int(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    ints.insert(n);
  }
  EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
  // An empty range returns its low end.
  EXPECT_EQ(r.Int(5, 5), 5);
  EXPECT_EQ(r.Float(1.5f, 1.5f), 1.5f);
  // The width of this range, 2^32 - 1, doesn't fit in a 32-bit int.
  int wide = r.Int(INT_MIN, INT_MAX);
  EXPECT_LT(wide, INT_MAX);
}

}  // namespace
