/*
 * Plays levels with challenge stretches frame by frame and checks the mask, the colours and the
 * list of active stretches that the control keeps. BuildThemed puts the recording controller, the
 * scene, the masks and a hit-effect material in place and runs the first frame; RunTo and StepAt
 * then move the time. Colours are read back from the sprites, from the shared materials and from
 * the recorder's list. Themes differ in one channel and the places within a theme in another, so a
 * colour shows both where it came from and what it is for.
 */
#include "gameplay/objects/challenge_time_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/maths/get_ease.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/level/level_render_assets.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

using InLevel::ChallengeTime;
using InLevel::Theme;

// Stands in for the controller that the level talks to and keeps each UI colour in order of
// arrival, so that tests can check how often the UI was recoloured as well as the latest colour.
class RecordingController : public TestModeController {
 public:
  std::vector<engine::Color> uiColors;
  void SetUiColor(engine::Color color) override { uiColors.push_back(color); }
};

// A theme whose three colours are told apart by their red channel.
Theme MakeTheme(uint8_t red) { return Theme{{{red, 1, 0, 255}, {red, 2, 0, 255}, {red, 3, 0, 255}}}; }
// Gives the colour that MakeTheme(red) holds at the place counted from 1. The tests expect place 1
// on the background sprites, 2 on the note materials and 3 on the UI and the hit effects.
engine::Color ColorOf(uint8_t red, uint8_t place) { return engine::Color32{red, place, 0, 255}.ToColor(); }

ChallengeTime Stretch(float start, float end, float transTime) {
  ChallengeTime c;
  c.start = start;
  c.end = end;
  c.transTime = transTime;
  return c;
}

// 120 BPM and frames of 1/64 s: a frame is 1/32 beat.
constexpr float kBeatsPerFrame = 1.0f / 32;

class ChallengeTimeTest : public LevelFixture {
 protected:
  // Builds the level with a mask, one background sprite of each kind and one hit-effect material.
  LevelInformation& BuildThemed(InLevel::Chart chart) {
    engine::GameObject& controllerObject = world.Create("controller");
    recorder = &controllerObject.AddComponent<RecordingController>();
    controller = recorder;
    // The chart and speed are handed over before LevelScene::Build and the first step, so that
    // they are there when the level is made from them.
    recorder->LevelParams.chart = std::move(chart);
    recorder->LevelParams.speed = 1.0f;
    root = &LevelScene::Build();
    control = root->GetComponent<ChallengeTimeControl>();
    // The mask, sprites and material are attached between Build and the first step. The normal
    // theme is applied during that step, and tests read its colours as soon as BuildThemed
    // returns.
    control->challengeTimeMask = &engine::GameObject::Create("Mask", root).transform();
    defaultMask = &engine::GameObject::Create("Back", root).AddComponent<engine::SpriteRenderer>();
    gameMask = &engine::GameObject::Create("Front", root).AddComponent<engine::SpriteRenderer>();
    control->defaultGameMasks = {defaultMask};
    control->gameMasks = {gameMask};
    hitFx = std::make_shared<engine::Material>();
    control->hitFxMaterial = {hitFx};
    world.Step(kDt);
    info = root->GetComponent<LevelInformation>();
    return *info;
  }

  // Frames until chart time reaches `beat`, a frame's worth at a time.
  void RunTo(float beat) {
    while (info->nowTime < beat) StepAt(info->nowTime + kBeatsPerFrame);
  }
  // Sets beats and seconds together, as the clock would, and may jump any distance in either
  // direction. RunTo only goes forward, one frame's worth at a time, and does nothing if the beat
  // has already been reached.
  void StepAt(float beat) {
    info->nowTime = beat;
    info->nowRealTime = info->nowSyncedTime = beat * 0.5f;
    world.Step(kDt);
  }

  float MaskScale() const { return control->challengeTimeMask->localScale().x; }
  float MaskY() const { return control->challengeTimeMask->position().y; }
  // The control holds the same material by shared pointer, so a colour it writes there can be read
  // here.
  engine::Color HitFx() const { return hitFx->properties.GetColor(engine::Renderer::kColorProperty); }
  static engine::Color Note(const std::shared_ptr<engine::Material>& m) {
    return m->properties.GetColor(engine::Renderer::kColorProperty);
  }

  RecordingController* recorder = nullptr;
  ChallengeTimeControl* control = nullptr;
  LevelInformation* info = nullptr;
  engine::SpriteRenderer* defaultMask = nullptr;
  engine::SpriteRenderer* gameMask = nullptr;
  std::shared_ptr<engine::Material> hitFx;
};

// Compares with a small tolerance, because the colours come from bytes and some are blended on the
// way.
void ExpectColor(engine::Color actual, engine::Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Theme 0 is the normal one with red 10, and the themes after it have red 20, 30 and so on. Red is
// a byte, so the themes stay distinct up to 25 of them; the next would be 260 and wrap round.
InLevel::Chart ThemedChart(std::vector<ChallengeTime> stretches, int themes = 2) {
  InLevel::Chart chart = MakeChart({});
  chart.themes.clear();
  for (int i = 0; i < themes; ++i) chart.themes.push_back(MakeTheme(static_cast<uint8_t>(10 * (i + 1))));
  chart.challengeTimes = std::move(stretches);
  return chart;
}

TEST_F(ChallengeTimeTest, TheNormalThemeColoursTheBackgroundTheUiAndTheHitEffectsWhenTheLevelIsBuilt) {
  // The stretch lies far ahead at beat 64, so nothing but the normal theme can have set a colour
  // yet.
  BuildThemed(ThemedChart({Stretch(64, 80, 0.5f)}));
  ExpectColor(defaultMask->color(), ColorOf(10, 1));
  ASSERT_EQ(recorder->uiColors.size(), 1u);
  ExpectColor(recorder->uiColors[0], ColorOf(10, 3));
  ExpectColor(HitFx(), ColorOf(10, 3));
  EXPECT_EQ(control->CurrentTheme(), MakeTheme(10));
}

TEST_F(ChallengeTimeTest, EnteringAStretchGrowsTheMaskFromBelowAndLeavingShrinksItTowardsTheTop) {
  // The stretch runs from beat 2 to beat 6 with a transition of 0.25 s (16 frames).
  BuildThemed(ThemedChart({Stretch(2, 6, 0.25f)}));
  const Theme base = MakeTheme(10);
  const Theme challenge = MakeTheme(20);
  // A frame is 1/32 beat, which a float holds exactly, so the steps add up without rounding and
  // this stops precisely one frame before the stretch begins.
  RunTo(2.0f - kBeatsPerFrame);
  EXPECT_FLOAT_EQ(MaskScale(), 1.0f);  // untouched so far
  recorder->uiColors.clear();

  // The frame the stretch begins in: the colours switch at once and the mask starts growing.
  StepAt(2.0f);
  ASSERT_EQ(control->activeChallengeTimes.size(), 1u);
  // The index already points past the stretch that has just begun, to the next one to wait for.
  EXPECT_EQ(control->nowChallengeTimeIndex, 1);
  EXPECT_FLOAT_EQ(MaskY(), ChallengeTimeControl::kMaskEnterY);
  // Notes outside the mask keep the old theme while those inside take the new one. The growing
  // mask therefore uncovers the new colours without any note material being blended.
  ExpectColor(Note(LevelRenderAssets::Current().noteOutsideMaterial), ColorOf(10, 2));
  ExpectColor(Note(LevelRenderAssets::Current().noteInsideMaterial), ColorOf(20, 2));
  ExpectColor(defaultMask->color(), ColorOf(10, 1));
  ExpectColor(gameMask->color(), ColorOf(20, 1));
  ASSERT_EQ(recorder->uiColors.size(), 1u);
  ExpectColor(recorder->uiColors[0], ColorOf(20, 3));
  EXPECT_TRUE(control->TransitionRunning());
  EXPECT_EQ(control->OutsideTheme(), base);
  EXPECT_EQ(control->InsideTheme(), challenge);

  for (int frame = 1; frame <= 16; ++frame) {
    SCOPED_TRACE(frame);
    // Frame 1 was already run by the step to beat 2, so the loop only steps from its second pass
    // on. On frame 8 the progress is 0.5 before easing.
    if (frame > 1) StepAt(info->nowTime + kBeatsPerFrame);
    const float e = InLevel::GetEase::GetEaseWithProgress(frame / 16.0f, ChallengeTimeControl::kMaskEase);
    EXPECT_NEAR(MaskScale(), 30.0f * e, 1e-4f);
    ExpectColor(HitFx(), engine::Color::Lerp(ColorOf(10, 3), ColorOf(20, 3), e));
  }
  EXPECT_TRUE(control->TransitionRunning());
  // Progress reaches 1 on frame 16, but the transition ends one frame later. That closing frame
  // sends the UI colour a second time, which is why two are recorded.
  StepAt(info->nowTime + kBeatsPerFrame);
  EXPECT_FALSE(control->TransitionRunning());
  EXPECT_FLOAT_EQ(MaskScale(), 30.0f);
  ASSERT_EQ(recorder->uiColors.size(), 2u);
  ExpectColor(recorder->uiColors[1], ColorOf(20, 3));
  EXPECT_EQ(control->CurrentTheme(), challenge);

  RunTo(6.0f - kBeatsPerFrame);
  recorder->uiColors.clear();
  StepAt(6.0f);
  EXPECT_TRUE(control->activeChallengeTimes.empty());
  EXPECT_FLOAT_EQ(MaskY(), ChallengeTimeControl::kMaskLeaveY);
  // On leaving, the UI first gets the stretch's own colour again; the normal theme's colour
  // follows only when the transition ends. On entering, the new colour comes at once.
  ExpectColor(recorder->uiColors.at(0), ColorOf(20, 3));
  // Leaving runs the same curve backwards. The first frame has progress 1/16, so the ease is taken
  // at 15/16 and the mask is still close to full size.
  EXPECT_NEAR(MaskScale(), 30.0f * InLevel::GetEase::GetEaseWithProgress(15.0f / 16, 2), 1e-4f);
  // Frame 1 was the step to beat 6. Frames 2 to 16 complete the progress and frame 17 closes the
  // transition.
  for (int frame = 2; frame <= 17; ++frame) StepAt(info->nowTime + kBeatsPerFrame);
  EXPECT_FALSE(control->TransitionRunning());
  EXPECT_FLOAT_EQ(MaskScale(), 0.0f);
  ASSERT_EQ(recorder->uiColors.size(), 2u);
  ExpectColor(recorder->uiColors[1], ColorOf(10, 3));
  ExpectColor(HitFx(), ColorOf(10, 3));
  EXPECT_EQ(control->CurrentTheme(), base);
}

TEST_F(ChallengeTimeTest, AStretchOfNoLengthNeverShowsTheMaskNorChangesTheColours) {
  struct Case {
    const char* name;
    std::vector<ChallengeTime> stretches;
  };
  // A chart that names no challenge time gets one default stretch, of no length at beat 0.
  const std::vector<Case> cases{{"the default stretch", InLevel::Chart{}.challengeTimes},
                                {"a stretch that ends where it starts", {Stretch(3, 3, 0.5f)}},
                                {"one that ends before it starts", {Stretch(3, 2, 0.5f)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildThemed(ThemedChart(c.stretches));
    ExpectColor(Note(LevelRenderAssets::Current().noteOutsideMaterial), ColorOf(10, 2));
    // Starts before beat 0 so that the default stretch, which lies at beat 0, is passed during the
    // run like the two at beat 3.
    StepAt(-0.5f);
    while (info->nowTime < 5.0f) {
      StepAt(info->nowTime + kBeatsPerFrame);
      ASSERT_FALSE(control->TransitionRunning()) << "at beat " << info->nowTime;
      ASSERT_FLOAT_EQ(MaskScale(), 1.0f) << "the mask is never touched";
    }
    EXPECT_EQ(recorder->uiColors.size(), 1u) << "only the normal theme's colour";
    ExpectColor(Note(LevelRenderAssets::Current().noteOutsideMaterial), ColorOf(10, 2));
    EXPECT_EQ(control->CurrentTheme(), MakeTheme(10));
    // The next case builds a scene of its own.
    engine::Destroy(root);
    // The camera and the controller are destroyed separately from the root. The world is shared by
    // all the cases, so they would otherwise still be there when the next scene is built.
    engine::Destroy(&engine::Camera::main()->gameObject());
    engine::Destroy(&recorder->gameObject());
    world.Step(kDt);
  }
}

TEST_F(ChallengeTimeTest, AStretchWithoutTransitionTimeSwitchesAtOnce) {
  BuildThemed(ThemedChart({Stretch(1, 2, 0.0f)}));
  // Beat 1 falls exactly on a frame, so this ends on the frame in which the stretch begins. The
  // mask is at full size and the colours are final within that same frame.
  RunTo(1.0f);
  EXPECT_FALSE(control->TransitionRunning());
  EXPECT_FLOAT_EQ(MaskScale(), 30.0f);
  ExpectColor(HitFx(), ColorOf(20, 3));
  ExpectColor(recorder->uiColors.back(), ColorOf(20, 3));
}

TEST_F(ChallengeTimeTest, AnExitNoticedLateStartsAsFarAlongAsTheSongIsPastTheEnd) {
  // Transition of 0.5 s (32 frames); the watcher sees the end 0.25 s (half a beat) after it.
  BuildThemed(ThemedChart({Stretch(1, 4, 0.5f)}));
  RunTo(3.0f);
  StepAt(4.5f);
  // Half a beat is 0.25 s, half of the transition, and the frame itself adds 1/32, giving 17/32.
  // Fifteen more frames reach 1 and the sixteenth closes the transition.
  const float progress = 0.5f + 1.0f / 32;
  EXPECT_NEAR(MaskScale(), 30.0f * InLevel::GetEase::GetEaseWithProgress(1.0f - progress, 2), 1e-4f);
  for (int frame = 0; frame < 15; ++frame) StepAt(info->nowTime + kBeatsPerFrame);
  EXPECT_TRUE(control->TransitionRunning());
  StepAt(info->nowTime + kBeatsPerFrame);
  EXPECT_FALSE(control->TransitionRunning());
  EXPECT_FLOAT_EQ(MaskScale(), 0.0f);
}

struct ThemeCheck {
  float beat;
  // Also the index into the chart's themes, since the theme of stretch n sits at n + 1 in the
  // charts checked this way.
  int theme;  // 0 the default, 1 the first stretch's, 2 the second's
  size_t active;
};

TEST_F(ChallengeTimeTest, ANestedStretchReturnsToTheThemeOfTheStretchAroundIt) {
  InLevel::Chart chart = ThemedChart({Stretch(0.5f, 10, 0), Stretch(2, 5, 0)}, 3);
  BuildThemed(chart);
  // The beats must rise, because RunTo never goes back. At 5.5 the inner stretch has ended and
  // only the outer one is left, so its theme returns.
  const std::vector<ThemeCheck> checks{{1, 1, 1}, {3, 2, 2}, {5.5f, 1, 1}, {10.5f, 0, 0}};
  for (const ThemeCheck& check : checks) {
    SCOPED_TRACE(check.beat);
    RunTo(check.beat);
    EXPECT_EQ(control->CurrentTheme(), chart.themes[check.theme]);
    EXPECT_EQ(control->activeChallengeTimes.size(), check.active);
  }
}

TEST_F(ChallengeTimeTest, OverlappingStretchesLeaveTogetherWhenTheLaterOneEnds) {
  // The first stretch ends at beat 4, inside the second. At beat 5 both are still active and the
  // second's theme still applies, because the end of a stretch under another is not acted on by
  // itself.
  InLevel::Chart chart = ThemedChart({Stretch(0.5f, 4, 0), Stretch(2, 8, 0)}, 3);
  BuildThemed(chart);
  // The first stretch's end passes while the second is on top; both leave at the second's end.
  const std::vector<ThemeCheck> checks{{1, 1, 1}, {3, 2, 2}, {5, 2, 2}, {8.5f, 0, 0}};
  for (const ThemeCheck& check : checks) {
    SCOPED_TRACE(check.beat);
    RunTo(check.beat);
    EXPECT_EQ(control->CurrentTheme(), chart.themes[check.theme]);
    EXPECT_EQ(control->activeChallengeTimes.size(), check.active);
  }
}

TEST(ChallengeTimeThemeTest, EveryStretchBeyondTheThemesUsesTheLastTheme) {
  // Theme 0 is the normal one, so stretch 0 takes theme 1. With two themes, stretch 2 would need
  // theme 3 and falls back to theme 1; with none at all the result is null, which callers have to
  // expect.
  InLevel::Chart chart = ThemedChart({}, 2);
  EXPECT_EQ(ChallengeTimeControl::ThemeOf(chart, 0), &chart.themes[1]);
  EXPECT_EQ(ChallengeTimeControl::ThemeOf(chart, 2), &chart.themes[1]);
  chart = ThemedChart({}, 4);
  EXPECT_EQ(ChallengeTimeControl::ThemeOf(chart, 1), &chart.themes[2]);
  EXPECT_EQ(ChallengeTimeControl::ThemeOf(chart, 5), &chart.themes[3]);
  chart.themes.clear();
  EXPECT_EQ(ChallengeTimeControl::ThemeOf(chart, 0), nullptr);
}

TEST_F(ChallengeTimeTest, AChartWithoutThemesLogsItAndKeepsTheScenesColours) {
  InLevel::Chart chart = ThemedChart({Stretch(1, 2, 0.0f)}, 0);
  BuildThemed(chart);
  // The error text is matched literally, so rewording the message means changing this line too.
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "该谱面未设置颜色"));
  EXPECT_TRUE(recorder->uiColors.empty());
  // Runs past the start and the end of the stretch: without a theme for it, neither may start the
  // mask or send a colour.
  RunTo(3.0f);
  EXPECT_TRUE(recorder->uiColors.empty());
  EXPECT_FLOAT_EQ(MaskScale(), 1.0f);
  ExpectColor(defaultMask->color(), engine::Color::White());
}

TEST_F(ChallengeTimeTest, AThemeWithTooFewColoursChangesOnlyTheColoursItHas) {
  InLevel::Chart chart = ThemedChart({Stretch(1, 2, 0.0f)});
  // Leaves the stretch's theme with its background colour only, so places 2 and 3 are missing when
  // the stretch begins at beat 1.
  chart.themes[1].colorsList.resize(1);
  BuildThemed(chart);
  RunTo(1.0f);
  ExpectColor(gameMask->color(), ColorOf(20, 1));
  // No UI colour of the stretch's own: the UI keeps the normal theme's.
  for (const engine::Color& color : recorder->uiColors) ExpectColor(color, ColorOf(10, 3));
  // The mask still grows to full size; missing colours do not hold the transition back.
  EXPECT_FLOAT_EQ(MaskScale(), 30.0f);
}

}  // namespace
}  // namespace qylvane::testing
