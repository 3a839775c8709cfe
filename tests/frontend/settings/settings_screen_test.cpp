// The settings scene opened from the song selection and driven by scripted touches: the sliders'
// first set and steps, a drag from a button, the learned offset applied, the four-beat calibration on
// the beat clip, the preview's windows, the ways out (back, flick, long drag, a short drag that springs
// back) with the learned offset forgotten only when the offset changed, the time-compatibility switch,
// and a headless picture (build/<preset>/screenshots/settings.png).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/save/save_management.h"
#include "core/save/time_compatibility_mode.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "frontend/settings/settings_mapping.h"
#include "frontend/settings/time_compatibility_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "tests/frontend/settings/settings_world.h"
#include "tests/support/screenshot.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using testing::SettingsWorld;

// An unset reference reads as "(none)", so a missing widget fails the comparison with a readable
// text instead of being dereferenced.
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "(none)"; }

// Finger 1 down between the screen's middle and the handle (away from the sections' buttons), then
// `by` screen heights down in `frames` equal frames; where it is, still down.
engine::Vector2 DragPanelDown(SettingsWorld& s, float by, int frames) {
  // Scripted fingers are switched on here, so a caller need not do it before using `s.fingers` for
  // the release.
  s.UseFingers();
  // Heights grow upwards on this screen, which is why dragging down subtracts from y.
  const engine::Vector2 from{1000, 1920 * 0.56f};
  s.fingers->Put(1, engine::TouchPhase::Began, from);
  s.w.world.Step();
  // Touching down has a frame of its own before the first move. The speed follows from `by` and
  // `frames`: 0.3 over 3 frames is 192 pixels a frame, 0.05 over 30 only 3.2.
  for (int i = 1; i <= frames; ++i) {
    s.fingers->Put(1, engine::TouchPhase::Moved, {from.x, from.y - 1920 * by * static_cast<float>(i) / frames});
    s.w.world.Step();
  }
  // This is the last move's position; lifting the finger there adds no further movement to the
  // drag.
  return {from.x, from.y - 1920 * by};
}

// Opening the scene sets each slider for the first time, and that set runs the full change path
// even if nothing was changed by hand: an offset of 12.5 becomes slider 512 and returns to the
// settings as 12.
TEST(SettingsScreen, TheFirstSetWritesTheSettingsBackOnTheSliderGridAndShowsTheirTexts) {
  SettingsWorld s;
  SettingsControl& settings = SettingsControl::Current();
  // The values are set before `Open`, as the sliders take their start from them.
  settings.SetSpeed(3.5f);
  settings.SetHitFXVolume(1.5f);
  settings.SetOffsetInMillisecond(12.5f);
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->speedSlider->Value(), 25);
  EXPECT_EQ(TextOf(screen->speedText), "3.5");
  EXPECT_FLOAT_EQ(screen->speedFill->fillAmount(), 25.0f / 90);
  EXPECT_EQ(screen->hitFXVolumeSlider->Value(), 150);
  EXPECT_EQ(TextOf(screen->hitFXVolumeText), "150<size=30>%</size>");
  EXPECT_EQ(TextOf(screen->hitFXVolumeTextCollapsed), "150%");
  EXPECT_FLOAT_EQ(screen->hitFXVolumeFill2->fillAmount(), 0.5f);
  EXPECT_EQ(screen->judgeOffsetSlider->Value(), 512);
  EXPECT_EQ(settings.OffsetInMillisecond(), 12.0f) << "stored back on the grid";
  // The saved copy must be on the grid as well as the one in memory. The fallback of -1 tells a
  // key that was never written from a stored 12.
  EXPECT_EQ(SaveManagement::Current().LoadFloat(SaveManagement::kSettingsNewOffset, -1), 12.0f);
  EXPECT_EQ(TextOf(screen->judgeOffsetTextCollapsed), "+12");
  EXPECT_EQ(TextOf(screen->judgeOffsetText), "<size=36>+</size>12");

  // One tap is one grid step: speed 25 to 26 is 3.5 to 3.6, and the offset's 512 to 511 is 12 to
  // 11 ms.
  ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Expanded/Speed/Plus"));
  EXPECT_EQ(screen->speedSlider->Value(), 26);
  EXPECT_FLOAT_EQ(settings.Speed(), 3.6f);
  ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Expanded/JudgeOffset/Minus"));
  EXPECT_EQ(settings.OffsetInMillisecond(), 11.0f);
  EXPECT_EQ(TextOf(screen->judgeOffsetText), "<size=36>+</size>11");
}

// The same tie rule as in the drag's own test, this time through real touches on the Plus button:
// 90 / 20 = 4.5 gives 4 and 110 / 20 = 5.5 gives 6.
TEST(SettingsScreen, SlidingFromAButtonMovesOneStepPerTwentyPixelsWithTiesToEven) {
  struct Case {
    float up;
    int32_t value;
  };
  for (const Case& c : {Case{90, 4}, Case{110, 6}}) {
    SCOPED_TRACE(c.up);
    SettingsWorld s;
    // Speed 1 is slider value 0, so the value read at the end is the number of steps moved.
    SettingsControl::Current().SetSpeed(1);
    SettingsPanelControl* screen = s.Open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->speedSlider->Value(), 0);
    s.UseFingers();
    const engine::Vector2 plus = s.CentreOf("SettingsPanel/Panel/Expanded/Speed/Plus");
    s.fingers->Put(1, engine::TouchPhase::Began, plus);
    s.w.world.Step();
    // Five equal moves of 18 or 22 pixels let the value climb on the way, as under a real finger,
    // instead of arriving in one jump.
    for (int i = 1; i <= 5; ++i) {
      s.fingers->Put(1, engine::TouchPhase::Moved, {plus.x, plus.y + c.up * static_cast<float>(i) / 5});
      s.w.world.Step();
    }
    // The finger is lifted at the height of the last move, so a change after this point could come
    // only from the release, and would read 5 or 7.
    s.fingers->Put(1, engine::TouchPhase::Ended, {plus.x, plus.y + c.up});
    s.w.world.StepFrames(2);
    EXPECT_EQ(screen->speedSlider->Value(), c.value) << "no extra step on release";
  }
}

// The learned offset is kept under two keys of the signed-in player, the result and its records,
// which stay or go together. Applying 13 over a stored 12 changes the offset and drops both on
// leaving; leaving with 12 untouched keeps both.
TEST(SettingsScreen, TheLearnedOffsetIsAppliedAndLeavingForgetsItOnlyWhenTheOffsetChanged) {
  struct Case {
    const char* what;
    bool apply;
    bool keysKept;
  };
  for (const Case& c : {Case{"applied", true, false}, Case{"left as it was", false, true}}) {
    SCOPED_TRACE(c.what);
    SettingsWorld s;
    SettingsControl::Current().SetOffsetInMillisecond(12);
    SaveManagement& save = SaveManagement::Current();
    // Both keys are written before the scene opens, since the panel shows the learned value as
    // soon as it is up.
    save.SaveInt(SaveManagement::AutoOffsetAdjustResultKey("u-1"), 13);
    save.SaveString(SaveManagement::AutoOffsetAdjustRecordsKey("u-1"), "[13]");
    SettingsPanelControl* screen = s.Open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(TextOf(screen->autoOffsetValueText), "<size=36>+</size>13");
    if (c.apply) {
      // The same button has two jobs: the first tap unfolds the section and the second, after half
      // a second for the unfolding, applies the value.
      ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Sections/AutoOffset/Button")) << "opens the section";
      s.w.world.StepFor(0.5);
      ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Sections/AutoOffset/Button")) << "applies";
      EXPECT_EQ(SettingsControl::Current().OffsetInMillisecond(), 13.0f);
    }
    // The keys are checked only after the way back is complete, because forgetting is part of
    // leaving and not of applying.
    ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Expanded/Back"));
    ASSERT_TRUE(s.w.world.StepUntil([] { return SettingsWorld::SceneActive("LevelSelect"); }, 400));
    EXPECT_TRUE(SettingsPanelControl::PlaySettingsOutro());
    EXPECT_EQ(save.HasKey(SaveManagement::AutoOffsetAdjustResultKey("u-1")), c.keysKept);
    EXPECT_EQ(save.HasKey(SaveManagement::AutoOffsetAdjustRecordsKey("u-1")), c.keysKept);
  }
}

// The beat clip's own time is the clock for the taps, so the test waits on `beat.time()` and not
// on a count of frames. Skipping the third beat leaves its slot empty, and the run then ends with
// no result.
TEST(SettingsScreen, FourTappedBeatsCalibrateTheOffsetAndAMissingBeatAsksForARetry) {
  for (bool missBeat : {false, true}) {
    SCOPED_TRACE(missBeat ? "the third beat untapped" : "every beat tapped");
    SettingsWorld s;
    SettingsPanelControl* screen = s.Open();
    ASSERT_TRUE(screen);
    s.UseFingers();
    s.TapAt(s.CentreOf("SettingsPanel/Panel/Sections/Calibrate/Start"));
    ASSERT_TRUE(screen->calibrating());
    // The block holds back the rest of the interface, yet the taps below still count: the
    // calibration hears them in spite of it.
    EXPECT_TRUE(TouchBlocker::Blocked()) << "held while it runs";
    AddressableAudioSource& beat = *screen->calibrateAudioSourceOnce;
    for (int k = 0; k < 4; ++k) {
      // Beats come at 1, 3, 5 and 7 s, and the aim is 20 ms after each.
      const double at = 2.0 * k + 1.02;
      // The wait stops 10 ms short of the aim because the tap itself takes effect in a later
      // frame. Frame steps make the exact moment uneven, hence the tolerance of 20 ms on each
      // slot.
      ASSERT_TRUE(s.w.world.StepUntil([&] { return beat.time() >= at - 0.01; }, 2000)) << "beat " << k;
      if (missBeat && k == 2) continue;
      s.TapAt({540, 400});
    }
    // After the last tap the run goes on to its end by itself; the result is read only then.
    ASSERT_TRUE(s.w.world.StepUntil([&] { return !screen->calibrating(); }, 2000));
    EXPECT_FALSE(TouchBlocker::Blocked()) << "given back";
    if (!missBeat) {
      ASSERT_TRUE(screen->calibrateResult);
      // The value shown and applied must be the rounded mean of the slots, so it is compared with
      // the calibration's own result and not with a fixed number.
      EXPECT_EQ(screen->calibrateResult, screen->calibration().Result());
      for (const auto& slot : screen->calibration().slots()) {
        ASSERT_TRUE(slot);
        EXPECT_NEAR(*slot, 20, 20) << "a tap just after the beat";
      }
      EXPECT_EQ(TextOf(screen->calibrateResultNum), SettingsMapping::SignedText(*screen->calibrateResult));
      s.w.world.Step();
      ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Sections/Calibrate/Contents/ApplyRetry/Apply"));
      EXPECT_EQ(SettingsControl::Current().OffsetInMillisecond(), static_cast<float>(*screen->calibrateResult));
    } else {
      // A failed run offers no value to apply; the start button has to be usable again for the
      // retry.
      EXPECT_FALSE(screen->calibrateResult);
      EXPECT_EQ(TextOf(screen->calibrateButtonText), MultiLanguageService::GetLocaleText("settings.judgeOffset.retry"));
      EXPECT_TRUE(screen->calibrateButton->IsInteractable());
    }
  }
}

// With no clip time to follow, the run must still end by itself. If it kept the touch block, the
// player could no longer use the screen.
TEST(SettingsScreen, TheCalibrationGivesTheTouchBlockBackWhenItsClipNeverPlays) {
  SettingsWorld s;
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  // The clip is swapped before Start is tapped, so the run begins with a source that cannot play.
  screen->calibrateAudioSourceOnce->SetClip("music.missing.ogg");
  s.UseFingers();
  s.TapAt(s.CentreOf("SettingsPanel/Panel/Sections/Calibrate/Start"));
  ASSERT_TRUE(screen->calibrating());
  ASSERT_TRUE(s.w.world.StepUntil([&] { return !screen->calibrating(); }, 2000));
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(screen->calibrateResult);
}

// The tap times are picked against the windows for each offset: 0.83 s is Early at 0 ms, 0.93 s is
// Early at 100 ms, and 1.2 s is a Hit at 100 ms though it would be Late at 0. An early tap counts
// as bad without using up the note, which is then missed.
TEST(SettingsScreen, ThePreviewNoteIsHitInItsWindowEarlyTapsLeaveMarksAndAnUntappedNoteIsMissed) {
  struct Case {
    float offset;
    float tapAt;
    int hits;
    int bad;
  };
  for (const Case& c : {Case{0, 1.0f, 1, 0}, Case{0, 0.83f, 0, 1}, Case{100, 1.2f, 1, 0}, Case{100, 0.93f, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.offset) + " ms, tap at " + std::to_string(c.tapAt));
    SettingsWorld s;
    SettingsControl::Current().SetOffsetInMillisecond(c.offset);
    SettingsPanelControl* screen = s.Open();
    ASSERT_TRUE(screen);
    s.UseFingers();
    AddressableAudioSource& beat = *screen->calibrateAudioSource;
    // The next cycle's moment, a frame early so that the tap's frame lands on it.
    const double cycle = std::floor(beat.time() / 2) * 2 + 2;
    // Notes before this cycle went by untapped while the scene opened, so misses are counted from
    // a base taken at the cycle's start. Hits and bad hits need no base, as nothing was tapped
    // before.
    ASSERT_TRUE(s.w.world.StepUntil([&] { return beat.time() >= cycle; }, 2000));
    const int missedBefore = screen->misses();
    ASSERT_TRUE(s.w.world.StepUntil([&] { return beat.time() >= cycle + c.tapAt - 0.016; }, 2000));
    // The first tap is in the lower half and is the one that counts; the second, in the upper
    // half, must leave all three counters alone.
    s.TapAt({540, 300});
    s.TapAt({540, 1500}, 6);
    // At 1.6 s the note's last window has closed for both offsets, so a miss is already counted,
    // and the next cycle has not begun.
    ASSERT_TRUE(s.w.world.StepUntil([&] { return beat.time() >= cycle + 1.6; }, 2000));
    EXPECT_EQ(screen->hits(), c.hits);
    EXPECT_EQ(screen->badHits(), c.bad) << "a tap in the upper half never counts";
    EXPECT_EQ(screen->misses() - missedBefore, c.hits == 0 ? 1 : 0) << "an early tap leaves the note to be missed";
  }
}

TEST(SettingsScreen, DraggingThePanelDownLeavesByAFlickOrALongDragAndASlowShortDragSpringsBack) {
  struct Case {
    const char* what;
    float by;    // screen heights, downwards
    int frames;  // the drag's length
    bool holdAtEnd;
    bool leaves;
  };
  for (const Case& c : {Case{"a flick", 0.3f, 3, false, true}, Case{"a slow short drag", 0.05f, 30, false, false},
                        Case{"a long drag, finger down", 0.42f, 60, true, true}}) {
    SCOPED_TRACE(c.what);
    SettingsWorld s;
    SettingsPanelControl* screen = s.Open();
    ASSERT_TRUE(screen);
    const engine::Vector2 at = DragPanelDown(s, c.by, c.frames);
    // The long drag never gets its Ended event, so leaving there cannot depend on the finger being
    // lifted.
    if (!c.holdAtEnd) s.fingers->Put(1, engine::TouchPhase::Ended, at);
    // The exit runs out at two a second: about two seconds from where the drag left it.
    s.w.world.StepFor(4.0);
    EXPECT_EQ(SettingsWorld::SceneActive("LevelSelect"), c.leaves);
    if (!c.leaves) {
      // An exact 1 can be expected because the way up snaps to its end.
      EXPECT_EQ(screen->exitProgress, 1.0f) << "sprung back";
      EXPECT_FALSE(screen->isInExit);
    }
  }
}

// Follows a calibrated value through the whole chain: tapped beats, the result, the setting after
// Apply, and the level parameters of the next play, where milliseconds have become seconds (50
// gives 0.05).
TEST(SettingsScreen, TheCalibratedOffsetReachesTheNextPlaysLevel) {
  SettingsWorld s;
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  s.UseFingers();
  s.TapAt(s.CentreOf("SettingsPanel/Panel/Sections/Calibrate/Start"));
  AddressableAudioSource& beat = *screen->calibrateAudioSourceOnce;
  for (int k = 0; k < 4; ++k) {
    // The aim here is 50 ms after each beat, again with the wait ending 10 ms early.
    ASSERT_TRUE(s.w.world.StepUntil([&] { return beat.time() >= 2.0 * k + 1.05 - 0.01; }, 2000));
    s.TapAt({540, 400});
  }
  ASSERT_TRUE(s.w.world.StepUntil([&] { return !screen->calibrating(); }, 2000));
  ASSERT_TRUE(screen->calibrateResult);
  // Copied out now, because the result is needed after the settings scene has been left and should
  // not be read through its screen by then.
  const int32_t learned = *screen->calibrateResult;
  s.w.world.Step();
  ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Sections/Calibrate/Contents/ApplyRetry/Apply"));
  ASSERT_TRUE(s.Tap("SettingsPanel/Panel/Expanded/Back"));
  ASSERT_TRUE(s.w.world.StepUntil([] { return SettingsWorld::SceneActive("LevelSelect"); }, 400));

  // The next play: the song selection's controller hands the level the offset in seconds.
  s.w.appRoot->AddComponent<InLevelControl>();
  auto& controller = s.w.world.Create("Controller").AddComponent<NormalModeInLevelController>();
  // No offset is filled in here, so the one read back below can come only from the controller
  // taking it from the settings.
  InsideLevelParams params;
  params.gameplayId = "play-1";
  params.levelInfo = s.w.levels->GetAllLevel().front();
  controller.SetInsideLevelParams(params);
  auto& info = s.w.world.Create("Level").AddComponent<LevelInformation>();
  const InsideLevelParams given = controller.GetInsideLevelParams(&info);
  EXPECT_NEAR(learned, 50, 20) << "taps about 50 ms after each beat";
  EXPECT_FLOAT_EQ(given.offset, static_cast<float>(learned) / 1000.0f);
}

TEST(SettingsScreen, AFlicksSpeedIsCountedFromWhereTheFingerCameDown) {
  SettingsWorld s;
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  // A distance of 0.2 would by itself only bring progress to 0.5 and wait for the release. The
  // speed has to start the exit, which needs the place of touching down as a sample, as there are
  // just two moves.
  DragPanelDown(s, 0.2f, 2);
  // Two frames of a tenth of the screen each: 6.4 screen heights a second over the last five samples
  // is a flick, and the exit runs though the finger is still down.
  EXPECT_TRUE(SettingsPanelControl::PanelDragTouchBlock()) << "the exit animation has started";
  EXPECT_LT(screen->exitProgress, 1.0f);
}

// The label names what a tap will do, not the present state: "enable" while the mode is off and
// "disable" once it is on.
TEST(SettingsScreen, TheTimeCompatibilitySwitchFlipsAndStoresTheFlag) {
  SettingsWorld s;
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(TimeCompatibilityMode::TimeCompatibilityModeEnabled());
  engine::GameObject* label =
      engine::testing::WidgetDriver::Find("Settings/SettingsPanel/Panel/TimeCompatibility/Toggle/Label");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text(), MultiLanguageService::GetLocaleText("system.enable"));
  ASSERT_TRUE(s.Tap("SettingsPanel/Panel/TimeCompatibility/Toggle"));
  EXPECT_TRUE(TimeCompatibilityControl::TimeCompatibilityModeEnabled());
  // The flag is read from the save too, with false as the fallback, so a switch that changed only
  // the running state would fail.
  EXPECT_TRUE(SaveManagement::Current().LoadBool(SaveManagement::kTimeCompatibilityModeEnabled, false));
  EXPECT_EQ(label->GetComponent<engine::Text>()->text(), MultiLanguageService::GetLocaleText("system.disable"));
}

// Besides saving a picture, this checks two positions that depend on the open panel's layout, so a
// shifted panel fails without anyone looking at the image.
TEST(SettingsPicture, TheOpenPanelItsSectionsAndThePreview) {
  // Declared first and therefore destroyed last: the drawing objects below use its renderer.
  engine::testing::SoftwareRenderTarget target(1080, 1920);
  ASSERT_TRUE(target.ok()) << target.error();
  SettingsWorld s;
  // The measurer is in place before the scene opens, so the texts are laid out with the same fonts
  // that draw them.
  const std::shared_ptr<engine::SdlFontSet> fonts = testing::UseSdlTextMeasurer();
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  // A learned offset is stored beforehand so that its section has a value to show.
  SaveManagement::Current().SaveInt(SaveManagement::AutoOffsetAdjustResultKey("u-1"), -8);
  SettingsPanelControl* screen = s.Open();
  ASSERT_TRUE(screen);
  // Time for the opening to finish; the positions below hold for the panel at rest.
  s.w.world.StepFor(0.6);
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "settings.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  // Corner 0 is at the bottom, and y counts from the screen's lower edge: 1920 - 508 = 1412.
  const auto panel = screen->panelRect->WorldCorners();
  EXPECT_NEAR(panel[0].y, 1920 - 508, 1) << "the open panel's bottom edge";
  const auto line = engine::testing::WidgetDriver::Find("Settings/Vision/JudgeLine");
  ASSERT_TRUE(line);
  const auto judge = engine::RectTransform::Of(*line).WorldCorners();
  // Corners 0 and 2 are opposite, so their mean is the line's centre. It normally lies at 0.26 of
  // the height, 499.2, and the open panel pushes it down by 270 to 229.2.
  EXPECT_NEAR((judge[0].y + judge[2].y) / 2, 1920 * 0.26f - 270, 2) << "the preview moved down under the open panel";
}

}  // namespace
}  // namespace qylvane
