#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas_scaler.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/layout/canvas_scale_control.h"
#include "ui/layout/child_size_fitter.h"
#include "ui/layout/circle_image_ppum_sync.h"
#include "ui/layout/element_size_fitter.h"
#include "ui/layout/relative_align.h"
#include "ui/layout/safe_area_helper.h"
#include "ui/layout/ui_scale_control.h"

namespace qylvane {
namespace {

using engine::Rect;
using engine::Vector2;

// A screen with a safe area the test chooses (pixels, bottom-left origin).
class SafeAreaSource : public engine::uitest::FedInputSource {
 public:
  engine::ScreenRect SafeArea() const override {
    return safe.height > 0 ? safe
                           : engine::ScreenRect{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  }
  engine::ScreenRect safe{};
};

struct LayoutWorld {
  engine::uitest::UiWorld ui;
  std::shared_ptr<SafeAreaSource> source = std::make_shared<SafeAreaSource>();
  engine::Canvas* canvas = nullptr;

  LayoutWorld() {
    engine::Runtime::Current().Get<engine::Input>().SetSource(source);
    canvas = &ui.MakeCanvas("canvas");
  }
  void Screen(int width, int height) { source->size = {width, height}; }
  engine::RectTransform& Place(Rect at) { return ui.Place(canvas->gameObject(), "rect", at); }
  void Step() { ui.Step(); }
};

TEST(ChildSizeFitter, CopiesOnlyTheMatchedAxesAndRemovesItselfWithNone) {
  struct Case {
    bool width, height;
    Vector2 expected;
  };
  for (const Case& c : {Case{true, false, {300, 50}}, Case{false, true, {40, 200}}, Case{true, true, {300, 200}}}) {
    LayoutWorld w;
    engine::RectTransform& target = w.Place({0, 0, 300, 200});
    engine::RectTransform& own = w.Place({0, 0, 40, 50});
    auto& fitter = own.gameObject().AddComponent<ChildSizeFitter>();
    fitter.target = &target;
    fitter.matchWidth = c.width;
    fitter.matchHeight = c.height;
    w.Step();
    EXPECT_EQ(own.sizeDelta(), c.expected) << c.width << c.height;
  }
  LayoutWorld w;
  engine::RectTransform& own = w.Place({0, 0, 40, 50});
  own.gameObject().AddComponent<ChildSizeFitter>();
  w.Step();
  EXPECT_EQ(own.gameObject().GetComponent<ChildSizeFitter>(), nullptr);
  EXPECT_EQ(own.sizeDelta(), (Vector2{40, 50}));
}

TEST(ElementSizeFitter, SizesToTheActiveElementsBoxPlusOffsetOrSubtractsIt) {
  struct Case {
    const char* name;
    bool subtract;
    bool secondActive;
    Vector2 offset;
    Vector2 expected;  // size delta
  };
  // Elements at (100, 100, 200 x 50) and (250, 300, 100 x 100): together 250 x 300.
  const Case cases[] = {
      {"both elements", false, true, {0, 0}, {250, 300}},
      {"with an offset", false, true, {20, 10}, {270, 310}},
      {"one active", false, false, {0, 0}, {200, 50}},
      {"subtract", true, true, {0, 0}, {-250, -300}},
  };
  for (const Case& c : cases) {
    LayoutWorld w;
    engine::RectTransform& a = w.Place({100, 100, 200, 50});
    engine::RectTransform& b = w.Place({250, 300, 100, 100});
    b.gameObject().SetActive(c.secondActive);
    engine::RectTransform& sized = w.Place({0, 0, 10, 10});
    auto& fitter = sized.gameObject().AddComponent<ElementSizeFitter>();
    fitter.rectTransform = &sized;
    fitter.fitWidth = fitter.fitHeight = true;
    fitter.subtractMode = c.subtract;
    fitter.offset = c.offset;
    fitter.elements = {&a, &b};
    w.Step();
    EXPECT_EQ(sized.sizeDelta(), c.expected) << c.name;
  }
}

TEST(ElementSizeFitter, AllInactiveMeasuresTheOffsetAndAnUnchangedSizeIsLeftAlone) {
  LayoutWorld w;
  engine::RectTransform& a = w.Place({100, 100, 200, 50});
  a.gameObject().SetActive(false);
  engine::RectTransform& sized = w.Place({0, 0, 10, 10});
  auto& fitter = sized.gameObject().AddComponent<ElementSizeFitter>();
  fitter.rectTransform = &sized;
  fitter.fitWidth = fitter.fitHeight = true;
  fitter.offset = {20, 10};
  fitter.elements = {&a};
  w.Step();
  EXPECT_EQ(sized.sizeDelta(), (Vector2{20, 10}));
  // Someone else resizes the rectangle; the measured size has not moved, so the fitter keeps out.
  sized.SetSizeDelta({77, 66});
  w.Step();
  EXPECT_EQ(sized.sizeDelta(), (Vector2{77, 66}));
}

TEST(RelativeAlign, FollowsTheTargetSizeOnUnstretchedAxesOnly) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot;
    Vector2 expected;
  };
  // Target 400 x 200, offset (5, 7).
  const Case cases[] = {
      {"pivot right of its anchor", {0, 0}, {0, 0}, {1, 0.5f}, {405, 107}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {5, 7}},
      {"stretched horizontally", {0, 0}, {1, 0}, {0.5f, 1}, {-1, 207}},
  };
  for (const Case& c : cases) {
    LayoutWorld w;
    engine::RectTransform& target = w.Place({0, 0, 400, 200});
    engine::RectTransform& own = w.Place({0, 0, 50, 50});
    own.SetAnchors(c.anchorMin, c.anchorMax);
    own.SetPivot(c.pivot);
    own.SetAnchoredPosition({-1, -1});
    auto& align = own.gameObject().AddComponent<RelativeAlign>();
    align.target = &target;
    align.offset = {5, 7};
    w.Step();
    EXPECT_EQ(own.anchoredPosition(), c.expected) << c.name;
  }
}

TEST(SafeAreaHelper, MovesOrShrinksByTheInsetInCanvasUnits) {
  struct Case {
    const char* name;
    float safeBottom;  // pixels; 0 = the whole screen is safe
    bool shrink;
    float expectedY, expectedHeight;
  };
  const float inset = 34.0f * 1080.0f / 2436.0f;  // about 15.07 canvas units
  const Case cases[] = {
      {"whole screen safe", 0, false, 500, 300},
      {"moved", 34, false, 500 - inset, 300},
      {"shrunk by its pivot", 34, true, 500 - inset * 0.5f, 300 - inset},
  };
  for (const Case& c : cases) {
    LayoutWorld w;
    w.Screen(1125, 2436);
    if (c.safeBottom > 0) w.source->safe = {0, c.safeBottom, 1125, 2436 - c.safeBottom - 88};
    w.canvas->SetScaleFactor(2436.0f / 1080.0f);
    w.canvas->FitToScreen({1125, 2436});
    engine::RectTransform& own = w.Place({0, 0, 200, 300});
    own.SetPivot({0.5f, 0.5f});
    own.SetAnchoredPosition({100, 500});
    own.gameObject().AddComponent<SafeAreaHelper>().shrink = c.shrink;
    w.Step();
    EXPECT_NEAR(own.anchoredPosition().y, c.expectedY, 1e-3f) << c.name;
    EXPECT_NEAR(own.sizeDelta().y, c.expectedHeight, 1e-3f) << c.name;
  }
  EXPECT_NEAR(inset, 15.07f, 0.01f);
}

TEST(SafeAreaHelper, SizeIsTheSafeBottomOrTheMissingHeight) {
  LayoutWorld w;
  w.Screen(1080, 2400);
  EXPECT_EQ(SafeAreaHelper::Size(), 0.0f);
  w.source->safe = {0, 40, 1080, 2300};
  EXPECT_EQ(SafeAreaHelper::Size(), 40.0f);
  w.source->safe = {0, 0, 1080, 2300};
  EXPECT_EQ(SafeAreaHelper::Size(), 100.0f);
}

TEST(UIScaleControl, ScalesByTheScreenOrTheOwnSizeAndGuardsAStretchedRect) {
  struct Case {
    const char* name;
    UIScaleControl::ScaleType type;
    Vector2 ownSize;
    float expected;  // local scale x = y
    float expectedZ;
  };
  using T = UIScaleControl::ScaleType;
  // Design 1920 x 1080 on a 2400 x 1080 screen, parent scale 1.
  const Case cases[] = {
      {"expand", T::Expand, {100, 100}, 1.25f, 1.0f},
      {"shrink", T::Shrink, {100, 100}, 1.0f, 1.0f},
      {"fixed width", T::FixedWidth, {960, 100}, 2.0f, 2.0f},
      {"fixed height", T::FixedHeight, {100, 270}, 4.0f, 4.0f},
      {"fixed width, stretched", T::FixedWidth, {0, 100}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    LayoutWorld w;
    w.Screen(2400, 1080);
    engine::RectTransform& own = w.Place({0, 0, c.ownSize.x, c.ownSize.y});
    auto& scale = own.gameObject().AddComponent<UIScaleControl>();
    scale.rectTransform = &own;
    scale.targetSize = {1920, 1080};
    scale.scaleType = c.type;
    w.Step();
    EXPECT_FLOAT_EQ(own.localScale().x, c.expected) << c.name;
    EXPECT_FLOAT_EQ(own.localScale().y, c.expected) << c.name;
    EXPECT_FLOAT_EQ(own.localScale().z, c.expectedZ) << c.name;
  }
}

TEST(UIScaleControl, RescalesOnlyWhenTheAspectRatioChanges) {
  LayoutWorld w;
  w.Screen(2400, 1080);
  engine::RectTransform& own = w.Place({0, 0, 100, 100});
  auto& scale = own.gameObject().AddComponent<UIScaleControl>();
  scale.rectTransform = &own;
  scale.targetSize = {1920, 1080};
  w.Step();
  own.SetLocalScale({3, 3, 3});
  w.Screen(4800, 2160);  // the same ratio
  w.Step();
  EXPECT_EQ(own.localScale().x, 3.0f);
  w.Screen(1920, 1080);
  w.Step();
  EXPECT_FLOAT_EQ(own.localScale().x, 1.0f);
}

TEST(CanvasScaleControl, PicksTheMatchByTheBoundary) {
  struct Case {
    int width, height;
    float expected;
  };
  for (const Case& c : {Case{1920, 1080, 0.5f}, Case{1080, 1920, 0.5f}, Case{1080, 2400, 0.0f}}) {
    LayoutWorld w;
    w.Screen(c.width, c.height);
    auto& scaler = w.canvas->gameObject().AddComponent<engine::CanvasScaler>();
    scaler.SetMatchWidthOrHeight(0.7f);
    auto& control = w.canvas->gameObject().AddComponent<CanvasScaleControl>();
    control.canvasScaler = &scaler;
    w.Step();
    EXPECT_EQ(scaler.matchWidthOrHeight(), c.expected) << c.width << "x" << c.height;
  }
}

TEST(CircleImagePPUMSync, FollowsTheHeightAndAppliesWhenDisabled) {
  LayoutWorld w;
  engine::Image& image = w.ui.PlaceImage(w.canvas->gameObject(), "round", {0, 0, 100, 256});
  engine::RectTransform& rect = *image.rectTransform();
  auto& sync = image.gameObject().AddComponent<CircleImagePPUMSync>();
  sync.rectTransform = &rect;
  w.Step();
  EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), 2.0f);
  rect.SetSizeDelta({100, 128});
  w.Step();
  EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), 4.0f);
  image.SetPixelsPerUnitMultiplier(1.0f);
  sync.SetEnabled(false);
  EXPECT_FLOAT_EQ(image.pixelsPerUnitMultiplier(), 4.0f);
}

}  // namespace
}  // namespace qylvane
