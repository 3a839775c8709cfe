// The settings scene's rules without the scene: the three slider mappings and their texts, the
// four-beat calibration, the preview's windows, the step slider's value and drag, the exit gesture and
// the offset dots.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/settings/offset_calibration.h"
#include "frontend/settings/offset_dots.h"
#include "frontend/settings/settings_exit_rules.h"
#include "frontend/settings/settings_mapping.h"
#include "frontend/settings/step_slider_drag.h"
#include "frontend/settings/tap_preview_rules.h"

namespace qylvane {
namespace {

using M = SettingsMapping;

// Each setting is turned into a whole slider value and back, so what is kept is the grid's value,
// not the one passed in. Speed counts tenths above 1: 3.5 gives (3.5 - 1) * 10 = 25, and 10 gives
// the top value, 90, which the fill divides by.
TEST(SettingsMapping, EachSettingMapsToItsSliderValueFillsAndTexts) {
  EXPECT_EQ(M::SpeedValue(3.5f), 25);
  EXPECT_FLOAT_EQ(M::SpeedFill(25), 25.0f / 90);
  EXPECT_EQ(M::SpeedText(M::SpeedOf(25)), "3.5");
  EXPECT_EQ(M::SpeedValue(1), 0);
  EXPECT_EQ(M::SpeedValue(10), 90);
  EXPECT_EQ(M::SpeedText(M::SpeedOf(90)), "10.0");

  EXPECT_EQ(M::VolumeValue(1.5f), 150);
  EXPECT_FLOAT_EQ(M::VolumeFill2(150), 0.5f);
  EXPECT_EQ(M::VolumeTextCollapsed(150), "150%");
  EXPECT_EQ(M::VolumeText(150), "150<size=30>%</size>");

  // `storedBack` differs from `offset` when the input falls between two grid steps; both texts are
  // built from it.
  struct Offset {
    float offset;
    int32_t value;
    float storedBack;
    std::string collapsed;
    std::string expanded;
  };
  // The slider's middle, 500, stands for 0 ms and a step is 1 ms. The two halves show the tie rule
  // from both sides: 12.5 goes down to 512 and 13.5 goes up to 514, where plain rounding up would
  // give 513 for the first.
  for (const Offset& c : std::vector<Offset>{{-12, 488, -12, "-12", "<size=36>-</size>12"},
                                             {12.5f, 512, 12, "+12", "<size=36>+</size>12"},
                                             {13.5f, 514, 14, "+14", "<size=36>+</size>14"},
                                             {0, 500, 0, "0", "0"}}) {
    SCOPED_TRACE(c.offset);
    const int32_t value = M::OffsetValue(c.offset);
    EXPECT_EQ(value, c.value) << "ties to even";
    EXPECT_EQ(M::OffsetOf(value), c.storedBack);
    EXPECT_EQ(M::OffsetTextCollapsed(static_cast<int32_t>(M::OffsetOf(value))), c.collapsed);
    EXPECT_EQ(M::SignedText(static_cast<int32_t>(M::OffsetOf(value))), c.expanded);
  }
  // The second argument sizes the sign alone; the calls without it above come out at 36.
  EXPECT_EQ(M::SignedText(-7, 28), "<size=28>-</size>7");
}

// The beats fall at 1, 3, 5 and 7 s, and a slot holds the tap's distance from its beat in whole
// milliseconds, negative when early. For the first case (20 + 0 - 10 + 10) / 4 = 5. An empty slot
// leaves no result at all, rather than a mean of the remaining beats.
TEST(OffsetCalibration, FourBeatsTappedGiveTheRoundedMeanAndAMissingBeatGivesNone) {
  struct Case {
    const char* what;
    std::vector<float> taps;
    std::vector<std::optional<int32_t>> slots;
    std::optional<int32_t> result;
  };
  // In the third case 0.9 fills the first slot with -100, so 1.1 is dropped and the mean is -100 /
  // 4 = -25. In the fourth, 0.4 and 1.5 lie too far from the beat at 1 s, and 2.2 too far from the
  // one at 3 s, to fill a slot.
  const std::vector<Case> cases = {
      {"one tap a beat", {1.020f, 3.000f, 4.990f, 7.010f}, {20, 0, -10, 10}, 5},
      {"the third beat missing", {1.020f, 3.000f, 7.010f}, {20, 0, {}, 10}, {}},
      {"only the first tap of a beat counts", {0.9f, 1.1f, 3.0f, 5.0f, 7.0f}, {-100, 0, 0, 0}, -25},
      {"taps outside the windows count for nothing", {0.4f, 1.5f, 2.2f, 3.0f, 5.0f, 7.0f, 7.6f}, {{}, 0, 0, 0}, {}},
      {"before the clip starts counts as 0: outside the first window", {-0.3f}, {{}, {}, {}, {}}, {}},
      // A mean of 2.5 is a tie: to even.
      {"a tied mean rounds to even", {1.002f, 3.003f, 5.002f, 7.003f}, {2, 3, 2, 3}, 2},
      {"a tied mean rounds to even, up", {1.003f, 3.004f, 5.003f, 7.004f}, {3, 4, 3, 4}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OffsetCalibration calibration;
    for (float t : c.taps) calibration.Tap(t);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(calibration.slots()[i], c.slots[i]) << "beat " << i;
    EXPECT_EQ(calibration.Result(), c.result);
  }
  // The run lasts until half a second after the last beat, with the end itself excluded.
  EXPECT_TRUE(OffsetCalibration::Running(7.49f));
  EXPECT_FALSE(OffsetCalibration::Running(7.5f));
}

// An offset moves the whole set of windows by the same time: at 100 ms the note that was Hit from
// 0.86 s is still Early at 0.91 s and Hit at 0.97 s. The times sit close to either side of each
// change, so a small shift of a window shows up here.
TEST(TapPreviewRules, TheWindowsFollowTheOffset) {
  using W = TapPreviewRules::Window;
  struct Case {
    float offset;
    float at;
    W window;
  };
  const std::vector<Case> cases = {
      {0, 0.79f, W::Before}, {0, 0.80f, W::Early}, {0, 0.85f, W::Early},    {0, 0.86f, W::Hit},
      {0, 1.13f, W::Hit},    {0, 1.14f, W::Late},  {100, 0.89f, W::Before}, {100, 0.91f, W::Early},
      {100, 0.97f, W::Hit},  {100, 1.23f, W::Hit}, {100, 1.245f, W::Late},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TapPreviewRules::WindowAt(c.at, TapPreviewRules::HitTime(c.offset)), c.window)
        << "offset " << c.offset << " at " << c.at;
  }
  // Speed 1 (mapped 6) falls 0.6 screen heights a second, speed 10 (mapped 13) 1.3.
  EXPECT_FLOAT_EQ(TapPreviewRules::NoteHeight(6, 1, 0) - TapPreviewRules::NoteHeight(6, 1, 1), 0.6f);
  // Taking the difference of two heights one second apart cancels the judge line's own height and
  // leaves the fall speed, mapped speed / 10.
  EXPECT_FLOAT_EQ(TapPreviewRules::NoteHeight(13, 1, 0) - TapPreviewRules::NoteHeight(13, 1, 1), 1.3f);
  EXPECT_FLOAT_EQ(TapPreviewRules::NoteHeight(13, 1.1f, 1.1f), 0.26f) << "on the judge line at h";
  // The present time comes first and the previous one second: a jump back from 1.98 to 0.05 opens
  // a new cycle, a step on from 1.1 to 1.2 does not.
  EXPECT_TRUE(TapPreviewRules::NewCycle(0.05f, 1.98f));
  EXPECT_FALSE(TapPreviewRules::NewCycle(1.2f, 1.1f));
}

// `Set` returns whether the change is to be announced. The comparison is made after clamping to
// the maximum of 10, so 12 counts as a change from 0 to 10, and 11 afterwards as none.
TEST(StepSlider, TheFirstSetAlwaysRaisesALaterSameValueNothingAndValuesClamp) {
  StepSliderValue slider(10);
  EXPECT_TRUE(slider.Set(0)) << "first set, same value";
  EXPECT_FALSE(slider.Set(0));
  EXPECT_TRUE(slider.Set(12));
  EXPECT_EQ(slider.value(), 10);
  EXPECT_FALSE(slider.Set(11)) << "clamped to the same";
}

// A drag counts steps from the height where the finger came down, and a release adds a step only
// if the touch remained a plain tap on its button. Past either end the count starts again from the
// limit: from 8, height 300 stops at 10 and 280 gives 9, though 280 alone would still mean 8 + 9
// steps.
TEST(StepSlider, ADragMovesOneStepPerStepHeightWithTiesToEvenAndATapStepsOnRelease) {
  struct Case {
    const char* what;
    bool onPlus;
    int32_t start;
    std::vector<float> heights;
    bool leftButton;
    int32_t after;
    std::optional<int32_t> onRelease;
  };
  // Step height 20 (ten steps over buttons 200 high), the finger down at 100.
  const std::vector<Case> cases = {
      {"up 90: 4.5 rounds to 4", true, 0, {190}, false, 4, {}},
      {"up 110: 5.5 rounds to 6", true, 0, {210}, false, 6, {}},
      {"a tap on plus", true, 3, {}, false, 3, 4},
      {"a tap on minus", false, 3, {}, false, 3, 2},
      {"a tap on plus at the maximum", true, 10, {}, false, 10, {}},
      {"a tap whose finger left the button", true, 3, {105}, true, 3, {}},
      {"past the maximum and back one step lowers at once", true, 8, {300, 280}, false, 9, {}},
      {"past zero and back up one step", false, 2, {0, 20}, false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepSliderValue value(10);
    value.Set(c.start);
    // The arguments after the start value are the finger's height, the height of a step and the
    // maximum.
    StepSliderDrag drag(c.onPlus, c.start, 100, 20, 10);
    for (float h : c.heights) {
      // `Move` proposes a value and leaves storing it to the caller, so the slider's current value
      // has to be handed back in on the next move.
      if (const std::optional<int32_t> next = drag.Move(h, !c.leftButton, value.value())) value.Set(*next);
    }
    EXPECT_EQ(value.value(), c.after);
    // `Release` gets true in the case of the finger that left the button as well; the step is
    // withheld because of the earlier `Move`.
    EXPECT_EQ(drag.Release(true, value.value()), c.onRelease);
  }
}

// Progress runs from 1, the panel in place, to 0, the scene left. While dragging it is 1 -
// distance / 0.4, so 0.2 screen heights give 0.5. On release the distance picks the end to run to.
TEST(SettingsExitRules, FlickDragAndReleaseDecideWhetherTheSceneIsLeft) {
  EXPECT_TRUE(SettingsExitRules::Flicked({3, 3, 3, 3, 3}));
  EXPECT_FALSE(SettingsExitRules::Flicked({2, 2, 2, 2, 2}));
  EXPECT_FLOAT_EQ(SettingsExitRules::ProgressWhileDragging(-0.2f), 0.5f);
  EXPECT_EQ(SettingsExitRules::ProgressWhileDragging(-0.4f), 0.0f) << "0.4 screen heights leaves";
  EXPECT_EQ(SettingsExitRules::ReleaseTarget(-0.05f), 1.0f) << "a slow short drag springs back";
  EXPECT_EQ(SettingsExitRules::ReleaseTarget(-0.15f), 0.0f);
  EXPECT_FLOAT_EQ(SettingsExitRules::StepToward(1, 0, 0.25f), 0.5f) << "down at 2 a second";
  // Upwards the step is a share of the remaining gap, not a fixed speed: 0.5 + (1 - 0.5) * 15 *
  // 0.05 = 0.875. Downwards it is linear: 1 - 2 * 0.25 = 0.5.
  EXPECT_FLOAT_EQ(SettingsExitRules::StepToward(0.5f, 1, 0.05f), 0.875f) << "up at 15";
  const SettingsExitRules::Look shown = SettingsExitRules::Draw(1, 35);
  EXPECT_FLOAT_EQ(shown.panelY, 0);
  EXPECT_FLOAT_EQ(shown.backgroundScale, 36);
  const SettingsExitRules::Look low = SettingsExitRules::Draw(0.05f, 35);
  EXPECT_TRUE(low.iconShown);
  EXPECT_FLOAT_EQ(low.maskScale, 0.5f);
  // Steps that close only a share of the gap would creep towards 1, so the last 0.001 is skipped
  // and the end is exactly 1.
  EXPECT_EQ(SettingsExitRules::Approach(0.9995f, 1, 0.0001f), 1.0f) << "snaps within 0.001";

  // The offsets are compared in whole milliseconds with ties to even, as on the slider's grid, so
  // a difference lost in rounding keeps the learned offset.
  EXPECT_TRUE(SettingsExitRules::ForgetsLearnedOffset(12, 13));
  EXPECT_FALSE(SettingsExitRules::ForgetsLearnedOffset(12, 12.4f));
  EXPECT_FALSE(SettingsExitRules::ForgetsLearnedOffset(12, 12.5f)) << "12.5 rounds to 12";
}

// The dots' position is the offset divided by 5, here 7 / 5 = 1.4, approached over time.
TEST(OffsetDots, AnOffsetOfSevenMovesTheDotsToOnePointFour) {
  float now = 0;
  // A hundred frames of 1/60 s, about 1.7 s, are enough to arrive at the target.
  for (int i = 0; i < 100; ++i) now = OffsetDots::Step(now, 7.0f / 5, 1.0f / 60);
  EXPECT_FLOAT_EQ(now, 1.4f);
  // The heights fit 16 times the position's fraction, counted up from the whole number below: 1.4
  // leaves 0.4 and gives 6.4, while -0.25 leaves 0.75 and gives 12.
  const OffsetDots::Look look = OffsetDots::Draw(now);
  EXPECT_NEAR(look.y, 6.4f, 1e-4);
  EXPECT_NEAR(look.alphas[2], 1 - 0.16f, 1e-5);
  EXPECT_NEAR(OffsetDots::Draw(-0.25f).y, 12, 1e-5) << "a negative offset scrolls the other way";
}

}  // namespace
}  // namespace qylvane
