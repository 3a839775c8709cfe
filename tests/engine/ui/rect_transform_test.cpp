#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <functional>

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

// Rectangles are kept between reads; every change that moves one must reach it and all that follow
// it below, however the change comes: a size, anchors or pivot above, a new parent, or a plain
// transform above becoming a rect transform.
TEST_F(RectFixture, AKeptRectangleFollowsEveryChangeAboveIt) {
  GameObject& middleObject = world.Create("middle", &rootObject);
  RectTransform& middle = RectTransform::Of(middleObject);
  middle.SetAnchors({0, 0}, {1, 1});
  middle.SetSizeDelta({-40, -20});  // 360 x 180
  GameObject& leafObject = world.Create("leaf", &middleObject);
  RectTransform& leaf = RectTransform::Of(leafObject);
  leaf.SetAnchors({0, 0}, {0.5f, 1});
  leaf.SetSizeDelta({0, 0});  // half the middle's width, its whole height
  GameObject& plainObject = world.Create("plain", &rootObject);
  RectTransform& underPlain = Child(&plainObject, "under plain");
  underPlain.SetAnchors({0, 0}, {1, 1});
  underPlain.SetSizeDelta({10, 10});

  struct Case {
    const char* change;
    std::function<void()> apply;
    float middleWidth, leafWidth, leafHeight;
  };
  GameObject& other = world.Create("other");
  RectTransform& otherRect = RectTransform::Of(other);
  otherRect.SetSizeDelta({1000, 500});
  const Case cases[] = {
      {"as built", [] {}, 360, 180, 180},
      {"root resized",
       [&] {
         root.SetSizeDelta({800, 200});
       },
       760, 380, 180},
      {"root sized by axis", [&] { root.SetSizeWithCurrentAnchors(1, 100); }, 760, 380, 80},
      {"middle's anchors",
       [&] {
         middle.SetAnchors({0.5f, 0}, {1, 1});
       },
       360, 180, 80},
      {"middle's anchor min",
       [&] {
         middle.SetAnchorMin({0, 0});
       },
       760, 380, 80},
      {"middle's anchor max",
       [&] {
         middle.SetAnchorMax({0.5f, 1});
       },
       360, 180, 80},
      {"middle's pivot (sizes stay)",
       [&] {
         middle.SetPivot({0, 0});
       },
       360, 180, 80},
      {"leaf's own size",
       [&] {
         leaf.SetSizeDelta({10, 0});
       },
       360, 190, 80},
      {"middle moved under another root", [&] { middleObject.SetParent(&other, false); }, 460, 240, 480},
      {"leaf moved up to the root", [&] { leafObject.SetParent(&rootObject, true); }, 460, 410, 100},
      {"leaf moved back, keeping its world place", [&] { leafObject.transform().SetParent(&middle, true); }, 460, 240,
       480},
  };
  for (const Case& c : cases) {
    c.apply();
    EXPECT_FLOAT_EQ(middle.rect().width, c.middleWidth) << c.change;
    EXPECT_FLOAT_EQ(leaf.rect().width, c.leafWidth) << c.change;
    EXPECT_FLOAT_EQ(leaf.rect().height, c.leafHeight) << c.change;
  }
  // Under a plain transform a rectangle follows nothing; once that transform is a rect transform
  // (100 x 100 by default), it follows it.
  EXPECT_EQ(underPlain.rect().width, 10);
  RectTransform::Of(plainObject);
  EXPECT_EQ(underPlain.rect().width, 110);
  RectTransform::Of(plainObject).SetSizeDelta({50, 50});
  EXPECT_EQ(underPlain.rect().width, 60);
}

// A chain far deeper than any screen: rectangles are made without recursion.
TEST_F(RectFixture, AVeryDeepChainHasItsRectanglesWithoutRecursing) {
  GameObject* parent = &rootObject;
  RectTransform* last = &root;
  for (int i = 0; i < 20000; ++i) {
    GameObject& object = world.Create("level", parent);
    object.SetTransform<RectTransform>();
    last = static_cast<RectTransform*>(&object.transform());
    parent = &object;
  }
  root.SetSizeDelta({600, 200});
  EXPECT_EQ(last->rect().width, 100);  // a fixed size under centred anchors
  last->SetAnchors({0, 0}, {1, 1});
  EXPECT_EQ(last->rect().width, 100 + 100);
}

}  // namespace
}  // namespace engine
