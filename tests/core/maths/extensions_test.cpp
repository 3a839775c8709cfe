/*
 * Checks the helpers that replace or append vector and colour components, and the integer range
 * made by Iter. With and Extend are judged by the value they return, while Walk copies a range
 * into a vector so that its numbers and their order are compared together.
 */
#include "core/maths/extensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using qylvane::Extensions;

std::vector<int> Walk(const Extensions::Steps& steps) { return {steps.begin(), steps.end()}; }

TEST(Extensions, WithReplacesOnlyTheGivenComponents) {
  const Color c{0.1f, 0.2f, 0.3f, 0.4f};
  // Empty braces mean keep this component, which is not the same as passing 0.0f.
  EXPECT_EQ(Extensions::With(c, {}, {}, {}, 1.0f), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(Extensions::With(c), c);
  EXPECT_EQ(Extensions::With(c, 0.0f, {}, 0.0f), (Color{0.0f, 0.2f, 0.0f, 0.4f}));
  EXPECT_EQ(Extensions::With(Vector2{1, 2}, {}, 5.0f), (Vector2{1, 5}));
  EXPECT_EQ(Extensions::With(Vector3{1, 2, 3}, 0.0f), (Vector3{0, 2, 3}));
  EXPECT_EQ(Extensions::With(Vector4{1, 2, 3, 4}, {}, {}, {}, -4.0f), (Vector4{1, 2, 3, -4}));
  EXPECT_EQ(Extensions::With(Vector4{1, 2, 3, 4}), (Vector4{1, 2, 3, 4}));
}

TEST(Extensions, ExtendKeepsTheVectorAndTakesTheRestFromTheSecondArgument) {
  const Vector2 v2{1, 2};
  const Vector3 v3{1, 2, 3};
  EXPECT_EQ(Extensions::Extend(v2, 9.0f), (Vector3{1, 2, 9}));
  // The first argument wins where both have a component, so only the 9 is taken from the second.
  EXPECT_EQ(Extensions::Extend(v2, Vector3{7, 8, 9}), (Vector3{1, 2, 9}));
  EXPECT_EQ(Extensions::Extend(v2, 8.0f, 9.0f), (Vector4{1, 2, 8, 9}));
  EXPECT_EQ(Extensions::Extend(v2, Vector4{6, 7, 8, 9}), (Vector4{1, 2, 8, 9}));
  EXPECT_EQ(Extensions::Extend(v3, 9.0f), (Vector4{1, 2, 3, 9}));
  EXPECT_EQ(Extensions::Extend(v3, Vector4{6, 7, 8, 9}), (Vector4{1, 2, 3, 9}));
}

TEST(Extensions, IterWalksTowardsTheEndWithoutReachingIt) {
  EXPECT_EQ(Walk(Extensions::Iter(2, 5)), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Walk(Extensions::Iter(5, 2)), (std::vector<int>{5, 4, 3}));
  EXPECT_TRUE(Walk(Extensions::Iter(3, 3)).empty());
  EXPECT_EQ(Walk(Extensions::Iter(-1, 1)), (std::vector<int>{-1, 0}));
  // The walk has to stop on reaching its end, since one more step would overflow int.
  EXPECT_EQ(Walk(Extensions::Iter(INT_MAX - 1, INT_MAX)), (std::vector<int>{INT_MAX - 1}));
}

TEST(Extensions, EveryWalkOfAnIterStartsAgain) {
  auto steps = Extensions::Iter(0, 3);
  int sum = 0;
  // Two walks give 0 + 1 + 2 twice, which is 6; a range used up by the first would leave 3.
  for (int i : steps) sum += i;
  for (int i : steps) sum += i;
  EXPECT_EQ(sum, 6);
}

}  // namespace
