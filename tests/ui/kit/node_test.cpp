/*
 * Checks the layout kit by building small screens and reading back what the engine made of them.
 * Rect presets are compared by their world corners, and buttons and fields are driven by taps and
 * typed text on object paths. Further tests cover binding built components to a screen's fields
 * and playing fades and scales. Tests that build a layout start from Screen, whose area has round
 * numbers that make the expected boxes easy to work out.
 */
#include "ui/kit/node.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "engine/ui/canvas_system.h"
#include "ui/kit/rect.h"
#include "ui/kit/theme.h"

namespace qylvane::kit {
namespace {

using engine::Vector2;
using engine::testing::TestWorld;
using engine::testing::WidgetDriver;

struct Box {
  float left, bottom, right, top;
};

// The object's rectangle on the reference screen.
Box BoxOf(const Node& node) {
  // Layout has to be brought up to date first, or the corners could be those from before the
  // object was placed.
  engine::Runtime::Current().Get<engine::CanvasSystem>().UpdateLayout();
  const auto corners = node.rect().WorldCorners();
  // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards.
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

void ExpectBox(const Node& node, Box expected) {
  const Box box = BoxOf(node);
  // The object's name goes into each message, because a failure reported from this helper would
  // not tell which object was meant.
  EXPECT_NEAR(box.left, expected.left, 0.01f) << node.object().name();
  EXPECT_NEAR(box.bottom, expected.bottom, 0.01f) << node.object().name();
  EXPECT_NEAR(box.right, expected.right, 0.01f) << node.object().name();
  EXPECT_NEAR(box.top, expected.top, 0.01f) << node.object().name();
}

// A screen canvas over the reference screen and a 1000 x 800 area at its centre.
struct Screen {
  // Members are initialised in this order, and the driver and the root both need the world, so it
  // must stay first.
  TestWorld world;
  WidgetDriver ui{world};
  Node root{world.Create("Screen")};
  // Points at the root's object until the constructor replaces it with the real area.
  Node area{root.object()};
  std::vector<std::string> calls;

  Screen() {
    root.ScreenCanvas(SortingLayer::Popups);
    area = root.Child("Area", Centre({0, 0}, {1000, 800}));
  }
};

TEST(LayoutPresets, PlaceAnObjectByItsEdgeOrItsCentre) {
  Screen s;
  // The area spans x 40..1040, y 560..1360.
  struct Case {
    // The first pair is the offset from the anchor, the second the size. On a stretched axis the
    // size is added to the parent's: TopStretch with -120 is 1000 - 120 = 880 wide, from x 100 to
    // 980.
    Rect place;
    Box box;
  };
  // The area's edges come from centring it on 1080 x 1920: (1080 - 1000) / 2 = 40 and (1920 - 800)
  // / 2 = 560. TopLeft({10, -20}, {100, 50}) then has its left at 40 + 10 = 50 and its top at 1360
  // - 20 = 1340. Fill takes left, right, bottom and top margins. In the last row the centred pivot
  // puts the middle, not the top edge, at 1340, so the box reaches 25 to either side.
  const Case cases[] = {
      {TopLeft({10, -20}, {100, 50}), {50, 1290, 150, 1340}},
      {Top({0, -20}, {100, 50}), {490, 1290, 590, 1340}},
      {TopRight({-10, -20}, {100, 50}), {930, 1290, 1030, 1340}},
      {Left({10, 0}, {100, 50}), {50, 935, 150, 985}},
      {Centre({0, 0}, {100, 50}), {490, 935, 590, 985}},
      {Right({-10, 0}, {100, 50}), {930, 935, 1030, 985}},
      {BottomLeft({10, 20}, {100, 50}), {50, 580, 150, 630}},
      {Bottom({0, 20}, {100, 50}), {490, 580, 590, 630}},
      {BottomRight({-10, 20}, {100, 50}), {930, 580, 1030, 630}},
      {TopStretch({0, -60}, {-120, 90}), {100, 1210, 980, 1300}},
      {MiddleStretch({0, 0}, {-100, 40}), {90, 940, 990, 980}},
      {BottomStretch({0, 60}, {-120, 130}), {100, 620, 980, 750}},
      {LeftStretch({10, 0}, {80, -100}), {50, 610, 130, 1310}},
      {CentreStretch({0, 0}, {80, 0}), {500, 560, 580, 1360}},
      {RightStretch({-10, 0}, {80, 0}), {950, 560, 1030, 1360}},
      {Fill(10, 20, 30, 40), {50, 590, 1020, 1320}},
      {Rect::Anchors({0.1f, 1}, {0.9f, 1}, {0, -40}, {0, 14}), {140, 1313, 940, 1327}},
      {Top({0, -20}, {100, 50}).Pivot({0.5f, 0.5f}), {490, 1315, 590, 1365}},
  };
  int i = 0;
  // The running number gives each row its own object name, which identifies the row in a failure
  // message.
  for (const Case& c : cases) ExpectBox(s.area.Child("Case" + std::to_string(i++), c.place), c.box);
}

TEST(LayoutPresets, HaveTheNamesALayoutFileUses) {
  for (Anchor anchor :
       {Anchor::TopLeft, Anchor::Top, Anchor::TopRight, Anchor::Left, Anchor::Centre, Anchor::Right, Anchor::BottomLeft,
        Anchor::Bottom, Anchor::BottomRight, Anchor::TopStretch, Anchor::MiddleStretch, Anchor::BottomStretch,
        Anchor::LeftStretch, Anchor::CentreStretch, Anchor::RightStretch, Anchor::Fill})
    EXPECT_EQ(AnchorByName(AnchorName(anchor)), anchor) << AnchorName(anchor);
  EXPECT_EQ(AnchorName(Anchor::TopStretch), "top-stretch");
  // An unknown name gives no value instead of falling back to some preset.
  EXPECT_EQ(AnchorByName("middle"), std::nullopt);
  EXPECT_EQ(SortingLayers::ByName("popups"), SortingLayer::Popups);
  EXPECT_LT(SortingLayers::Order(SortingLayer::Popups), SortingLayers::Order(SortingLayer::Toasts));
}

struct Confirming : engine::Behaviour {
  std::vector<int>* choices = nullptr;
  void Submit(int choice) { choices->push_back(choice); }
};

TEST(LayoutBuilder, AButtonInOneLineIsTappableByItsPathAndShowsWhetherItCanBePressed) {
  Screen s;
  const Theme& theme = Theme::Game();
  std::vector<int> choices;
  auto& window = s.root.Add<Confirming>();
  window.choices = &choices;
  engine::Ref<engine::Button> confirm;
  s.area.Button("Confirm", Bottom({195, 60}, {340, 130}), theme.Accent(), "OK")
      .OnClick(window, &Confirming::Submit, 1)
      .Bind(confirm);
  s.area.Button("Cancel", Bottom({-195, 60}, {340, 130}), theme.Quiet(), "Cancel")
      .OnClick(window, &Confirming::Submit, 0);
  s.world.Step();

  EXPECT_EQ(s.area.Find("Confirm/Label").Get<engine::Text>().text(), "OK");
  EXPECT_FALSE(s.area.Find("Confirm/Label").Get<engine::Text>().raycastTarget()) << "the label lets the tap through";
  // Cancel is tapped before Confirm, so {0, 1} proves that each button passes its own fixed
  // argument.
  ASSERT_TRUE(s.ui.Tap("Screen/Area/Cancel"));
  ASSERT_TRUE(s.ui.Tap("Screen/Area/Confirm"));
  EXPECT_EQ(choices, (std::vector<int>{0, 1}));

  confirm->SetInteractable(false);
  EXPECT_EQ(s.area.Find("Confirm").Get<engine::Image>().color(), theme.colours.disabled);
  // The tap still finds the disabled button and reports success, but the listener is not run, so
  // the number of choices stays at 2.
  ASSERT_TRUE(s.ui.Tap("Screen/Area/Confirm"));
  EXPECT_EQ(choices.size(), 2u);
}

TEST(LayoutBuilder, AFieldTakesTypedTextAfterATapAndShowsItsPlaceholderUntilThen) {
  Screen s;
  Node field = s.area.Field("Name", BottomStretch({0, 230}, {-120, 120}), Theme::Game().Field(), "Your name");
  s.world.Step();
  auto& input = field.Get<engine::InputField>();
  EXPECT_EQ(input.placeholder.Get(), &field.Find("Placeholder").Get<engine::Text>());
  EXPECT_EQ(field.Find("Placeholder").Get<engine::Text>().text(), "Your name");
  EXPECT_EQ(input.textComponent.Get(), &field.Find("Text").Get<engine::Text>());
  EXPECT_EQ(input.caret.Get(), &field.Find("Text/Caret").Get<engine::Image>());
  // The field spans x 100 to 980 and starts at 560 + 230 = 790. The text is inset by 30 on its
  // left and right and keeps the full height of 120.
  ExpectBox(field.Find("Text"), {130, 790, 950, 910});

  ASSERT_TRUE(s.ui.Tap("Screen/Area/Name"));
  s.ui.Type(engine::TextEdit::Typed("Lumi"));
  EXPECT_EQ(input.text(), "Lumi");
}

struct Panel : engine::Behaviour {
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::RectTransform> panel;
  engine::Ref<engine::GameObject> backdrop;
  // A raw pointer beside the Refs, so that the test covers both kinds of field Bind can fill.
  engine::Image* face = nullptr;
};

TEST(LayoutBuilder, BindsAScreensFieldsToWhatItBuiltAndRefusesAFieldItDidNotBuild) {
  Screen s;
  auto& screen = s.root.Add<Panel>();
  Node panel =
      s.root.PanelWithBackdrop(Centre({0, 0}, {880, 600}), Theme::Game().colours.panel, Theme::Game().colours.backdrop);
  panel.Bind(screen.panel).Bind(screen.face);
  // The builder returns the panel, while the backdrop is a child of the root, so it has to be
  // looked up there.
  s.root.Find("Backdrop").Bind(screen.backdrop);
  panel.Label("Title", TopStretch({0, -60}, {-120, 90}), Theme::Game().Title(), "Buy").Bind(screen.titleText);
  EXPECT_EQ(screen.titleText->text(), "Buy");
  EXPECT_EQ(screen.panel.Get(), &panel.rect());
  EXPECT_EQ(screen.face->color(), Theme::Game().colours.panel);
  EXPECT_TRUE(screen.face->raycastTarget()) << "the panel takes the touches meant for the screen under it";
  EXPECT_TRUE(s.root.Find("Backdrop").Get<engine::Image>().raycastTarget());
  ExpectBox(s.root.Find("Backdrop"), {0, 0, 1080, 1920});

  engine::Ref<engine::Button> none;
  // The panel has no Button. Throwing here, and for a path that does not exist, stops a wrong
  // layout while it is being built instead of leaving an empty reference behind.
  EXPECT_THROW(panel.Bind(none), std::logic_error);
  EXPECT_THROW(panel.Find("Buttons/Confirm"), std::logic_error);
}

TEST(LayoutBuilder, FadesAndScalesRunFromTheirStartToTheirEnd) {
  Screen s;
  auto& group = s.root.AddGroup(1);
  Node panel = s.area.Image("Panel", Centre({0, 0}, {200, 200}), Theme::Game().colours.panel);
  TweenInfo& fadeIn = s.root.FadeIn(group, 0.2f);
  TweenInfo& grow = panel.ScaleIn(panel.rect(), 0.5f, 0.2f);
  fadeIn.Play();
  grow.Play();
  s.world.Step();
  // The group was created with alpha 1, so a low value after one frame shows that the fade began
  // at its transparent start.
  EXPECT_LT(group.alpha(), 0.5f);
  EXPECT_LT(panel.rect().localScale().x, 0.8f);
  // 0.3 s is past the 0.2 s of both tweens, so they must rest on their end values.
  s.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
  EXPECT_FLOAT_EQ(panel.rect().localScale().x, 1);

  TweenInfo& fadeOut = panel.FadeOut(panel.Get<engine::Image>(), 0.1f);
  EXPECT_EQ(fadeOut.tweenType, TweenInfo::TweenType::Fade) << "a graphic fades by its colour";
  EXPECT_EQ(fadeIn.tweenType, TweenInfo::TweenType::GroupFade);
  fadeOut.Play();
  s.world.StepFor(0.2);
  EXPECT_FLOAT_EQ(panel.Get<engine::Image>().color().a, 0);
}

}  // namespace
}  // namespace qylvane::kit
