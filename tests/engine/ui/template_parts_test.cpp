/*
 * Checks the helpers that build UI template parts: where an inset child's corners land, which
 * properties a placement leaves alone, and which graphics take touches. The tests hang children
 * under one root rectangle and read the results back at once, with no frame stepped.
 */
#include "engine/ui/template_parts.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace engine {
namespace {

// A 400x200 root rectangle whose space runs 0..400 by 0..200.
struct PartsFixture : ::testing::Test {
  testing::TestWorld world;
  GameObject& root = world.Create("root");
  void SetUp() override {
    RectTransform& rect = RectTransform::Of(root);
    // The pivot at the bottom-left corner puts the root's origin there, so the expected corners
    // can be read as plain distances from it.
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({400, 200});
  }
};

TEST_F(PartsFixture, AnInsetChildFillsItsParentLessEachEdge) {
  // The insets run left, right, bottom, top: the right edge is 400 - 30 = 370 and the top edge 200
  // - 40 = 160.
  RectTransform& inset = parts::Inset(root, "panel", 10, 30, 20, 40);
  const auto corners = inset.WorldCorners();
  EXPECT_FLOAT_EQ(corners[0].x, 10);  // bottom left
  EXPECT_FLOAT_EQ(corners[0].y, 20);
  EXPECT_FLOAT_EQ(corners[2].x, 370);  // top right
  EXPECT_FLOAT_EQ(corners[2].y, 160);
  EXPECT_EQ(inset.gameObject().name(), "panel");
  EXPECT_EQ(inset.gameObject().parent(), &root);
}

TEST_F(PartsFixture, PlaceWithoutAPivotLeavesTheOneSetBefore) {
  GameObject& child = parts::Child(root, "child");
  RectTransform::Of(child).SetPivot({0, 1});
  parts::Place(child, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  EXPECT_EQ(RectTransform::Of(child).pivot(), (Vector2{0, 1}));
  parts::Place(child, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  EXPECT_EQ(RectTransform::Of(child).pivot(), (Vector2{0.5f, 0.5f}));
}

TEST_F(PartsFixture, ImagesTakeTouchesOnlyWhenAskedAndTextsNever) {
  Image& plain = parts::AddImage(parts::Child(root, "plain"), Color{1, 0, 0, 1});
  Image& button = parts::AddImage(parts::Child(root, "button"), Color{0, 1, 0, 1}, true);
  Text& label = parts::AddText(parts::Child(root, "label"), 40, TextAnchor::MiddleCenter, Color{1, 1, 1, 1});
  EXPECT_FALSE(plain.raycastTarget());
  EXPECT_TRUE(button.raycastTarget());
  EXPECT_FALSE(label.raycastTarget());
  EXPECT_EQ(label.fontSize(), 40);
}

}  // namespace
}  // namespace engine
