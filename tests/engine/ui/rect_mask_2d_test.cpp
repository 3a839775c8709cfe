/*
 * Checks the world rectangle that a RectMask2D clips to, first for one mask with insets and then
 * for nested masks. WorldClipRect gives the area of a single mask, while WorldClipAbove gathers
 * the enabled masks over an object and intersects them, or returns nothing when there are none.
 */
#include "engine/ui/rect_mask_2d.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

TEST(RectMask2D, InsetsMoveEachEdgeInOrNegativeOutAndNeverCross) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  RectTransform& area = ui.Place(canvas.gameObject(), "area", {100, 200, 400, 300});
  RectMask2D& mask = area.gameObject().AddComponent<RectMask2D>();
  ui.Step();
  struct Case {
    RectMask2D::Insets insets;
    Rect world;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {100, 200, 400, 300}},
      {{10, 20, 30, 40}, {110, 220, 360, 240}},
      {{0, -43, 0, -292}, {100, 157, 400, 635}},  // a bottom and a top pushed out
      {{300, 0, 300, 0}, {400, 200, 0, 300}},     // crossed: nothing is left between them
  };
  // Insets run left, bottom, right, top. The second case gives x 100 + 10, y 200 + 20, width 400 -
  // 10 - 30 = 360 and height 300 - 20 - 40 = 240. No frame runs between setting and reading.
  for (const Case& c : cases) {
    mask.SetInsets(c.insets);
    const std::optional<Rect> world = mask.WorldClipRect();
    ASSERT_TRUE(world);
    EXPECT_EQ(*world, c.world) << "insets " << c.insets.left << ", " << c.insets.bottom << ", " << c.insets.right
                               << ", " << c.insets.top;
  }
}

TEST(RectMask2D, NestedMasksLeaveWhatAllOfThemLeaveAndADisabledOneLeavesAll) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  RectTransform& outer = ui.Place(canvas.gameObject(), "outer", {100, 100, 400, 400});
  RectMask2D& outerMask = outer.gameObject().AddComponent<RectMask2D>();
  RectTransform& inner = ui.Place(outer.gameObject(), "inner", {200, -50, 400, 200});
  inner.gameObject().AddComponent<RectMask2D>().SetInsets({0, 0, 0, 20});
  RectTransform& leaf = ui.Place(inner.gameObject(), "leaf", {0, 0, 10, 10});
  ui.Step();
  // The inner mask covers (300, 50) to (700, 230); the outer (100, 100) to (500, 500).
  EXPECT_EQ(RectMask2D::WorldClipAbove(leaf.gameObject()), (Rect{300, 100, 200, 130}));
  outerMask.SetEnabled(false);
  EXPECT_EQ(RectMask2D::WorldClipAbove(leaf.gameObject()), (Rect{300, 50, 400, 180}));
  // The inner mask lies below this object, so it does not clip it.
  EXPECT_FALSE(RectMask2D::WorldClipAbove(outer.gameObject()));
}

}  // namespace
}  // namespace engine
