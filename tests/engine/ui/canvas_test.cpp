/*
 * Covers canvas scaling, the combined state of nested canvas groups, and the geometry and sizes of
 * images and texts. The scaler turns the screen size into a scale factor, and the canvas divides
 * the screen by it to get its own size in canvas units. Tests that depend on this layout run a
 * step first, while group state, image geometry and text sizes are asked for directly.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

TEST(CanvasScaler, MatchBlendsTheWidthAndHeightScalesOnALogScale) {
  uitest::UiWorld ui;
  CanvasScaler& scaler = ui.MakeCanvas("canvas").gameObject().AddComponent<CanvasScaler>();
  struct Case {
    ScreenSize screen;
    float match;
    float expected;
  };
  // The reference size behind these numbers is 1080x1920. At 540x1920 the width scale is 0.5 and
  // the height scale 1, and halfway between their logarithms lies the square root of 0.5, about
  // 0.707, not 0.75. A zero width has no logarithm, so the scale falls back to 1.
  const Case cases[] = {
      {{1080, 1920}, 0.0f, 1.0f},
      {{540, 1920}, 0.0f, 0.5f},  // width decides
      {{540, 1920}, 1.0f, 1.0f},  // height decides
      {{540, 1920}, 0.5f, std::sqrt(0.5f)},
      {{2160, 960}, 0.5f, 1.0f},  // twice as wide, half as tall: the blend is even
      {{1440, 2560}, 0.5f, 1440.0f / 1080.0f},
      {{0, 1920}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5)
        << c.screen.width << "x" << c.screen.height << " " << c.match;
  }
}

TEST(Canvas, ARootCanvasCoversTheScreenInCanvasUnitsOfItsScaleFactor) {
  uitest::UiWorld ui;
  // Half the reference size in both directions gives a factor of 0.5, and 540 / 0.5 = 1080 canvas
  // units across.
  ui.source->size = {540, 960};
  Canvas& canvas = ui.MakeCanvas("canvas");
  canvas.gameObject().AddComponent<CanvasScaler>().SetMatchWidthOrHeight(0.5f);
  RectTransform& corner = ui.Place(canvas.gameObject(), "corner", {1000, 1800, 80, 120});
  ui.Step();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  EXPECT_EQ(canvas.rectTransform().rect().size(), (Vector2{1080, 1920}));
  // World corners are in screen pixels: the near corner is at 1000 x 0.5 = 500, and the opposite
  // one at (1800 + 120) x 0.5 = 960.
  const auto corners = corner.WorldCorners();
  EXPECT_NEAR(corners[0].x, 500, 1e-3);
  EXPECT_NEAR(corners[2].y, 960, 1e-3);
}

TEST(CanvasGroup, GroupsMultiplyDownTheTreeUntilOneIgnoresItsParents) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  RectTransform& outer = ui.Place(canvas.gameObject(), "outer", {0, 0, 100, 100});
  RectTransform& inner = ui.Place(outer.gameObject(), "inner", {0, 0, 50, 50});
  RectTransform& leaf = ui.Place(inner.gameObject(), "leaf", {0, 0, 10, 10});
  CanvasGroup& a = outer.gameObject().AddComponent<CanvasGroup>();
  CanvasGroup& b = inner.gameObject().AddComponent<CanvasGroup>();
  a.SetAlpha(0.5f);
  a.SetInteractable(false);
  b.SetAlpha(0.5f);
  b.SetBlocksRaycasts(false);
  // Alpha is the product 0.5 x 0.5. The flags combine so that one false is enough: the outer group
  // turns off interaction and the inner one turns off blocking.
  CanvasGroupState s = CanvasGroup::Effective(leaf.gameObject());
  EXPECT_FLOAT_EQ(s.alpha, 0.25f);
  EXPECT_FALSE(s.interactable);
  EXPECT_FALSE(s.blocksRaycasts);

  // From here the walk up the tree stops at the inner group, so only its own alpha and blocking
  // flag remain.
  b.SetIgnoreParentGroups(true);
  s = CanvasGroup::Effective(leaf.gameObject());
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_TRUE(s.interactable);
  EXPECT_FALSE(s.blocksRaycasts);

  // A disabled group counts for nothing.
  b.SetEnabled(false);
  // Its ignore flag goes out of effect with it, so the outer group shows through again, and alone.
  s = CanvasGroup::Effective(leaf.gameObject());
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
}

TEST(Image, FilledGeometryCoversTheFilledPart) {
  const Rect rect{0, 0, 200, 100};
  const Vector2 pivot{0.5f, 0.5f};
  // Origin 1 fills from the right: a quarter of 200 is 50 units, starting at x = 150. The texture
  // rectangle is cut by the same share, so the sprite is uncovered and not squeezed.
  ImageGeometry g = Image::Build(rect, 0, ImageType::Filled, FillMethod::Horizontal, 1, 0.25f, true, false, pivot);
  ASSERT_EQ(g.quads.size(), 1u);
  EXPECT_EQ(g.quads[0].local, (Rect{150, 0, 50, 100}));
  EXPECT_EQ(g.quads[0].uv, (Rect{0.75f, 0, 0.25f, 1}));
  g = Image::Build(rect, 0, ImageType::Filled, FillMethod::Vertical, 0, 0.5f, true, false, pivot);
  EXPECT_EQ(g.quads[0].local, (Rect{0, 0, 200, 50}));
  EXPECT_TRUE(Image::Build(rect, 0, ImageType::Filled, FillMethod::Radial360, 0, 0.0f, true, false, pivot).empty());

  // Radial fills at eighths of a turn cover that share of the rectangle.
  const auto area = [](const ImageGeometry& geometry) {
    float total = 0;
    for (std::size_t i = 0; i + 2 < geometry.triangles.size(); i += 3) {
      const Vector2 a = geometry.triangles[i], b = geometry.triangles[i + 1], c = geometry.triangles[i + 2];
      total += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return total;
  };
  for (float amount :
       {0.125f, 0.25f, 0.5f, 0.625f, 0.875f}) {  // eighths of a turn: the fill angle is not an area share between them
    // An eighth of a turn reaches the corner of the rectangle, not a true 45 degrees: the triangle
    // from the centre has legs of 100 and 50, an area of 2500, which is an eighth of 20000.
    g = Image::Build(rect, 0, ImageType::Filled, FillMethod::Radial360, 0, amount, true, false, pivot);
    EXPECT_NEAR(area(g), 20000 * amount, 1.0) << amount;
  }
  // Half a turn clockwise from the bottom covers the left half.
  g = Image::Build(rect, 0, ImageType::Filled, FillMethod::Radial360, 0, 0.5f, true, false, pivot);
  for (const Vector2& p : g.triangles) EXPECT_LE(p.x, 100.0f + 1e-3f) << p.x << "," << p.y;
  // Preserving a 1:1 aspect in a 200x100 rectangle keeps a centred 100x100 square.
  g = Image::Build(rect, 1.0f, ImageType::Simple, FillMethod::Horizontal, 0, 1, true, true, pivot);
  EXPECT_EQ(g.quads[0].local, (Rect{50, 0, 100, 100}));
}

TEST(Image, NativeSizeIsTheSpriteInCanvasUnits) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& image = ui.PlaceImage(canvas.gameObject(), "image", {0, 0, 10, 10});
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 64;
  sprite->height = 32;
  // At 200 pixels per unit the sprite has two pixels to each canvas unit, so 64x32 becomes 32x16.
  sprite->pixelsPerUnit = 200;
  image.SetSprite(sprite);
  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform()->rect().size(), (Vector2{32, 16}));
  // Zero is raised to a minimum of 0.01, and 2 x 0.01 gives the 0.02 below.
  image.SetPixelsPerUnitMultiplier(0);
  EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), 0.01f);
  EXPECT_FLOAT_EQ(image.multipliedPixelsPerUnit(), 0.02f);
}

TEST(Text, PreferredSizeComesFromTheMeasurerWithRichTextSizes) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  Text& text = ui.Place(canvas.gameObject(), "label", {0, 0, 100, 50}).gameObject().AddComponent<Text>();
  text.SetFontSize(20);
  text.SetText("abcd<size=40>ef</size>");
  // Fixed measurer: advance = size / 2, line = size x 1.25.
  EXPECT_FLOAT_EQ(text.preferredWidth(), 4 * 10 + 2 * 20);
  // The tallest size on the line sets its height: 40 x 1.25 = 50.
  EXPECT_FLOAT_EQ(text.preferredHeight(), 50);
  text.SetSupportRichText(false);
  // With rich text off, the tags count as ordinary characters, 22 in all.
  EXPECT_FLOAT_EQ(text.preferredWidth(), 22 * 10);
  // Wrapped at the 100-unit width: three lines of 25.
  text.SetText("aaaaa bbbbb ccccc");
  // Preferred width ignores wrapping: 17 characters of 10. Height does wrap, and since two words
  // with their space need 110 units, each word gets a line.
  EXPECT_FLOAT_EQ(text.preferredWidth(), 170);
  EXPECT_FLOAT_EQ(text.preferredHeight(), 75);
  text.SetText("<color=red>x</color>");
  text.SetSupportRichText(true);
  ASSERT_EQ(text.Runs().size(), 1u);
  EXPECT_EQ(text.Runs()[0].color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine
