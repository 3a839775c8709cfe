/*
 * Drives a slider and a toggle with finger touches fed into a small UI world, then compares their
 * state and the changes they report with worked values. A touch is queued first and takes effect
 * when the world steps a frame, so each phase of a press gets a step of its own before anything is
 * checked. Values set from code are checked at once, without a step. Listeners append to vectors,
 * which tests the order and the number of reports together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// A slider whose track is 400 x 40 at (100, 100): a fill stretched over the track's height and a
// 40-wide handle, both moved by their anchors.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Canvas& canvas = ui.MakeCanvas("canvas");
    Image& track = ui.PlaceImage(canvas.gameObject(), "track", {100, 100, 400, 40});
    fill = &RectTransform::Of(ui.world.Create("fill", &track.gameObject()));
    // Both anchors start at x = 0 and the size delta is zero, so the fill has no width until the
    // slider moves its right anchor.
    fill->SetAnchors({0, 0}, {0, 1});
    fill->SetSizeDelta({0, 0});
    handle = &RectTransform::Of(ui.world.Create("handle", &track.gameObject()));
    handle->SetSizeDelta({40, 40});
    slider = &track.gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    slider->onValueChanged().AddListener([this](float v) { values.push_back(v); });
    ui.Step();
  }
  void Press(float x, std::vector<float> moves = {}) {
    ui.Touch(0, TouchPhase::Began, x, 120);
    ui.Step();
    for (float m : moves) {
      ui.Touch(0, TouchPhase::Moved, m, 120);
      ui.Step();
    }
    // The finger lifts where it last was, so the release itself adds no further value.
    ui.Touch(0, TouchPhase::Ended, moves.empty() ? x : moves.back(), 120);
    ui.Step();
  }

  uitest::UiWorld ui;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  Slider* slider = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, APressAndADragSetTheValueWhereTheFingerIsOnTheTrack) {
  // (300 - 100) / 400 is half the track, hence 5, and 420 gives 0.8, hence 8. 900 and 50 lie past
  // the ends and clamp to 10 and 0, as the drag goes on outside the track.
  Press(300, {420, 900, 50});
  EXPECT_EQ(values, (std::vector<float>{5, 8, 10, 0}));
  EXPECT_EQ(slider->value(), 0);

  Press(338);  // 0.595 of the track: 5.95 rounds to 6
  EXPECT_EQ(slider->value(), 6);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.6f);
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.6f);
  EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.6f);
}

TEST_F(SliderTest, CodeSetsAClampedRoundedValueAndOnlyAChangeIsReported) {
  struct Case {
    float set;
    float value;
  };
  const Case cases[] = {{3.4f, 3}, {3.0f, 3}, {-2, 0}, {12, 10}, {7.5f, 8}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.value) << c.set;
  }
  EXPECT_EQ(values, (std::vector<float>{3, 0, 10, 8})) << "setting 3 again is no change";
  slider->SetValueWithoutNotify(2);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_EQ(values.size(), 4u);
}

TEST_F(SliderTest, AReversedSliderReadsFromTheOtherEndAndAGroupCanTakeItsInputAway) {
  slider->SetDirection(Slider::Direction::RightToLeft);
  Press(180);  // 0.2 from the left: 0.8 from the right
  EXPECT_EQ(slider->value(), 8);
  // The fill now hangs on the right end: its left anchor moves to 1 - 0.8 while the right one
  // stays at 1.
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.2f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);

  slider->gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
  // With input on, 450 would read 0.125 from the right and round to 1, so a value still at 8 shows
  // that the press was ignored.
  Press(450);
  EXPECT_EQ(slider->value(), 8);
}

TEST(Toggle, ATapFlipsItShowsTheMarkWhileOnAndReportsEachChange) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& box = ui.PlaceImage(canvas.gameObject(), "box", {100, 100, 80, 80});
  Image& mark = ui.PlaceImage(box.gameObject(), "mark", {10, 10, 60, 60});
  // The mark spans 110 to 170 on both axes and so covers the tapped point (140, 140); it must let
  // touches through to the box.
  mark.SetRaycastTarget(false);
  Toggle& toggle = box.gameObject().AddComponent<Toggle>();
  toggle.graphic = &mark;
  std::vector<bool> changes;
  toggle.onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
  ui.Step();
  EXPECT_FALSE(mark.enabled()) << "off: no mark";

  const auto tap = [&] {
    ui.Touch(0, TouchPhase::Began, 140, 140);
    ui.Step();
    ui.Touch(0, TouchPhase::Ended, 140, 140);
    ui.Step();
  };
  tap();
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.enabled());
  tap();
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  toggle.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark.enabled());
  toggle.SetInteractable(false);
  tap();
  EXPECT_TRUE(toggle.isOn());
  // Neither the silent set nor the tap on the disabled toggle was reported.
  EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace engine
