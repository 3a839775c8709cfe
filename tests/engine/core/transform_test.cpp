/*
 * Exercises position, z rotation and scale as they combine down a parent chain, in both
 * directions: local values to world and world values back to local. Most cases build the same
 * three-object chain, change one link and read the leaf, whose placement depends on all the links
 * above it. The inputs are quarter turns and short binary fractions, so expected values can be
 * worked out by hand and compared exactly.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

// Compares without a tolerance, so new cases need values that floats hold exactly, such as 0.25 or
// 1.75. Each component is a non-fatal check, so one wrong axis doesn't hide the others.
void ExpectVector(Vector3 actual, Vector3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

// root (pos 8,4,1; scale 2,4,1) > mid (rotated 90; pos 1,2,0.5) > leaf (pos 1,0,0.25; scale 0.5)
struct Chain {
  // Must stay the first member: the references below are initialized from it in declaration order.
  testing::TestWorld world;
  GameObject& root = world.Create("root");
  GameObject& mid = world.Create("mid", &root);
  GameObject& leaf = world.Create("leaf", &mid);

  Chain() {
    root.transform().SetLocalPosition({8, 4, 1});
    root.transform().SetLocalScale({2, 4, 1});
    mid.transform().SetLocalPosition({1, 2, 0.5f});
    mid.transform().SetLocalRotationZ(90);
    leaf.transform().SetLocalPosition({1, 0, 0.25f});
    leaf.transform().SetLocalScale({0.5f, 0.5f, 2});
  }
};

TEST(Transform, ANewTransformIsTheIdentity) {
  testing::TestWorld world;
  Transform& t = world.Create("o").transform();
  ExpectVector(t.localPosition(), {0, 0, 0});
  ExpectVector(t.localScale(), {1, 1, 1});
  EXPECT_EQ(t.localRotationZ(), 0);
  ExpectVector(t.TransformPoint({3, 5, 7}), {3, 5, 7});
}

TEST(Transform, WorldPlacementComposesThroughEveryAncestor) {
  Chain c;
  // mid: (8 + 2*1, 4 + 4*2, 1 + 0.5)
  ExpectVector(c.mid.transform().position(), {10, 12, 1.5f});
  // leaf's local x runs along mid's rotated x axis (world +y, stretched by the root's y scale of 4).
  ExpectVector(c.leaf.transform().position(), {10, 16, 1.75f});
  EXPECT_EQ(c.leaf.transform().rotationZ(), 90);
  // In leaf's own axes: its x lies along world y (root y scale 4 * 0.5), its y along world -x (2 * 0.5).
  ExpectVector(c.leaf.transform().lossyScale(), {2, 1, 2});
}

TEST(Transform, PointsMapToTheWorldAndBackExactly) {
  Chain c;
  Transform& leaf = c.leaf.transform();
  // local (2, 4, 1) -> mid (2, 2, 2.25) -> rotated (-1, 4, 2.75) -> root (6, 20, 3.75)
  ExpectVector(leaf.TransformPoint({2, 4, 1}), {6, 20, 3.75f});
  // Undoes the steps in reverse: subtract the position, turn back, divide by the scale, starting
  // from the root.
  ExpectVector(leaf.InverseTransformPoint({6, 20, 3.75f}), {2, 4, 1});
  ExpectVector(c.root.transform().InverseTransformPoint({10, 12, 1.5f}), {1, 2, 0.5f});
}

TEST(Transform, ChangingAnAncestorMovesTheCachedDescendants) {
  Chain c;
  // Reads the position before the change so that a cached value exists; otherwise the later reads
  // could not reveal a stale one.
  ExpectVector(c.leaf.transform().position(), {10, 16, 1.75f});
  // With the root at the origin, mid lands on (2, 8, 0.5) and the leaf 4 further along y.
  c.root.transform().SetLocalPosition({0, 0, 0});
  ExpectVector(c.leaf.transform().position(), {2, 12, 0.75f});
  c.mid.transform().Rotate(90);  // now 180: leaf's x points along world -x
  ExpectVector(c.leaf.transform().position(), {0, 8, 0.75f});
  EXPECT_EQ(c.leaf.transform().rotationZ(), 180);
  // Without the stretch, mid's (1, 2) plus the leaf's turned (-1, 0) gives (0, 2).
  c.root.transform().SetLocalScale({1, 1, 1});
  ExpectVector(c.leaf.transform().position(), {0, 2, 0.75f});
}

TEST(Transform, SettingWorldValuesSolvesForTheLocalOnes) {
  Chain c;
  Transform& leaf = c.leaf.transform();
  leaf.SetPosition({12, 20, 3});
  ExpectVector(leaf.position(), {12, 20, 3});
  // world offset from mid (2, 8, 1.5) -> root axes (1, 2, 1.5) -> mid axes (rotated back 90): (2, -1)
  ExpectVector(leaf.localPosition(), {2, -1, 1.5f});
  leaf.SetRotationZ(45);
  // Mid already contributes 90, so 45 - 90 is left for the leaf.
  EXPECT_EQ(leaf.localRotationZ(), -45);
  EXPECT_EQ(leaf.rotationZ(), 45);
}

TEST(Transform, ReparentingKeepsLocalPlacementByDefault) {
  Chain c;
  GameObject& other = c.world.Create("other");
  other.transform().SetLocalPosition({-4, 0, 0});
  // The local values stay, so the leaf jumps: -4 + 1 gives x = -3, and mid's turn no longer
  // applies.
  ASSERT_TRUE(c.leaf.SetParent(&other));
  ExpectVector(c.leaf.transform().localPosition(), {1, 0, 0.25f});
  ExpectVector(c.leaf.transform().position(), {-3, 0, 0.25f});
  EXPECT_EQ(c.leaf.transform().rotationZ(), 0);
}

TEST(Transform, ReparentingCanKeepTheWorldPlacement) {
  Chain c;
  GameObject& other = c.world.Create("other");
  other.transform().SetLocalPosition({-4, 0, 0});
  other.transform().SetLocalScale({2, 2, 2});
  other.transform().SetLocalRotationZ(-90);
  // With true the local values are solved anew: rotation 90 - (-90) = 180, scale (2, 1, 2) / 2 =
  // (1, 0.5, 1).
  ASSERT_TRUE(c.leaf.transform().SetParent(&other.transform(), true));
  Transform& leaf = c.leaf.transform();
  ExpectVector(leaf.position(), {10, 16, 1.75f});
  EXPECT_EQ(leaf.rotationZ(), 90);
  ExpectVector(leaf.lossyScale(), {2, 1, 2});
  EXPECT_EQ(leaf.localRotationZ(), 180);
  ExpectVector(leaf.localScale(), {1, 0.5f, 1});

  // Without a parent, local and world values are the same.
  ASSERT_TRUE(c.leaf.SetParent(nullptr, true));
  ExpectVector(leaf.localPosition(), {10, 16, 1.75f});
  EXPECT_EQ(leaf.localRotationZ(), 90);
  ExpectVector(leaf.localScale(), {2, 1, 2});
}

TEST(Transform, ARefusedReparentLeavesThePlacementAlone) {
  Chain c;
  // The leaf is a descendant of the root, so accepting this would close a loop in the hierarchy.
  EXPECT_FALSE(c.root.transform().SetParent(&c.leaf.transform(), true));
  ExpectVector(c.root.transform().position(), {8, 4, 1});
  ExpectVector(c.leaf.transform().position(), {10, 16, 1.75f});
}

TEST(Transform, ReplacingATransformRecomputesTheChildren) {
  struct Marked : Transform {};
  Chain c;
  ExpectVector(c.leaf.transform().position(), {10, 16, 1.75f});
  // The leaf keeps its local (1, 0, 0.25), which now passes through the root alone: (8 + 2*1, 4, 1
  // + 0.25).
  c.mid.SetTransform<Marked>();  // a fresh transform at the mid object's place: identity
  ExpectVector(c.leaf.transform().position(), {10, 4, 1.25f});
}

TEST(Transform, AZeroScaleMapsBackToTheOriginInsteadOfInfinity) {
  testing::TestWorld world;
  Transform& t = world.Create("hidden").transform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalScale({0, 0, 0});
  // Zero scale collapses every point onto the position.
  ExpectVector(t.TransformPoint({5, 5, 5}), {1, 2, 3});
  // The offset (4, 3, 2) would have to be divided by zero; each such axis gives 0.
  ExpectVector(t.InverseTransformPoint({5, 5, 5}), {0, 0, 0});
}

}  // namespace
}  // namespace engine
