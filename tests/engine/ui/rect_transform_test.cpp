#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// A 400x200 root rectangle with its pivot at the bottom left, so its space runs 0..400 by 0..200.
struct RectFixture : ::testing::Test {
  TestWorld world;
  GameObject& rootObject = world.Create("root");
  RectTransform& root = RectTransform::Of(rootObject);

  void SetUp() override {
    root.SetPivot({0, 0});
    root.SetSizeDelta({400, 200});
  }
  RectTransform& Child(GameObject* parent, const char* name = "child") {
    return RectTransform::Of(world.Create(name, parent));
  }
};

TEST_F(RectFixture, StretchedAnchorsTakeThePartOfTheParentBetweenThemLessTheSizeDelta) {
  RectTransform& child = Child(&rootObject);
  child.SetAnchors({0.25f, 0}, {0.75f, 1});
  child.SetSizeDelta({-20, -40});
  child.SetPivot({0.5f, 0.5f});
  EXPECT_EQ(child.rect(), (Rect{-90, -80, 180, 160}));
  auto corners = child.WorldCorners();
  EXPECT_EQ(corners[0], (Vector3{110, 20, 0}));
  EXPECT_EQ(corners[2], (Vector3{290, 180, 0}));
  // Resizing the parent carries the stretched child along at once.
  root.SetSizeDelta({800, 200});
  EXPECT_EQ(child.WorldCorners()[0], (Vector3{210, 20, 0}));
  EXPECT_FLOAT_EQ(child.rect().width, 380);
}

TEST_F(RectFixture, ThePivotIsThePointTheAnchoredPositionPlaces) {
  struct Case {
    Vector2 anchor, pivot, anchored;
    Vector3 bottomLeft;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {10, 20}, {10, 20, 0}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 50, 0}},
      {{1, 1}, {1, 1}, {-10, -10}, {290, 90, 0}},
      {{0.5f, 0}, {0.5f, 1}, {0, 0}, {150, -100, 0}},
  };
  for (const Case& c : cases) {
    RectTransform& child = Child(&rootObject);
    child.SetSizeDelta({100, 100});
    child.SetAnchors(c.anchor, c.anchor);
    child.SetPivot(c.pivot);
    child.SetAnchoredPosition(c.anchored);
    EXPECT_EQ(child.WorldCorners()[0], c.bottomLeft) << c.pivot.x << "," << c.pivot.y;
  }
}

TEST_F(RectFixture, NestedRectanglesComposeScaleAndRotation) {
  RectTransform& panel = Child(&rootObject, "panel");
  panel.SetAnchors({0, 0}, {1, 1});
  panel.SetSizeDelta({0, 0});
  panel.SetLocalScale({2, 2, 1});
  RectTransform& icon = Child(&panel.gameObject(), "icon");
  icon.SetAnchors({1, 1}, {1, 1});
  icon.SetPivot({1, 1});
  icon.SetSizeDelta({20, 10});
  // The panel's pivot is its centre (200, 100); its top right is 200, 100 units away, doubled.
  EXPECT_EQ(icon.WorldCorners()[2], (Vector3{600, 300, 0}));
  EXPECT_EQ(icon.WorldCorners()[0], (Vector3{560, 280, 0}));
  EXPECT_EQ(icon.lossyScale(), (Vector3{2, 2, 1}));
  panel.SetLocalRotationZ(90);
  // Turned a quarter about the panel's pivot: (400, 200) offset from (200, 100) goes to (-200, 400).
  EXPECT_EQ(icon.WorldCorners()[2], (Vector3{0, 500, 0}));
  EXPECT_TRUE(icon.ContainsWorldPoint({10, 480}));
  EXPECT_FALSE(icon.ContainsWorldPoint({560, 280}));
}

TEST_F(RectFixture, AMoveThroughThePlainTransformBecomesTheAnchoredPosition) {
  RectTransform& child = Child(&rootObject);
  child.SetAnchoredPosition({5, 5});
  Transform& plain = child;
  plain.SetLocalPosition(plain.localPosition() + Vector3{10, -2, 3});
  EXPECT_EQ(child.anchoredPosition(), (Vector2{15, 3}));
  EXPECT_EQ(child.localPosition().z, 3);
  // And the layout keeps it when the parent changes.
  root.SetSizeDelta({600, 200});
  EXPECT_EQ(child.anchoredPosition(), (Vector2{15, 3}));
  EXPECT_EQ(child.position(), (Vector3{315, 103, 3}));
}

TEST_F(RectFixture, ARectMovedUnderAnotherParentLaysOutInItsNewParent) {
  RectTransform& a = Child(&rootObject, "a");
  a.SetAnchors({0, 0}, {0, 0});
  a.SetPivot({0, 0});
  a.SetSizeDelta({50, 50});
  RectTransform& child = Child(&a.gameObject());
  child.SetAnchors({1, 1}, {1, 1});
  child.SetSizeDelta({10, 10});
  EXPECT_EQ(child.WorldCorners()[0], (Vector3{45, 45, 0}));
  child.gameObject().SetParent(&rootObject);
  EXPECT_EQ(child.WorldCorners()[0], (Vector3{395, 195, 0}));
  child.SetSizeWithCurrentAnchors(0, 30);
  EXPECT_FLOAT_EQ(child.rect().width, 30);
}

}  // namespace
}  // namespace engine
