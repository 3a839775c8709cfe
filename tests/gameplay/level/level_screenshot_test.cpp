// Levels drawn by the world pass into a software target and saved under build/<preset>/screenshots/: a
// demo level a few seconds in (lines and notes where the camera puts them), the same level during its
// challenge time (the mask's circle in the stretch's theme), the frame just after a hit (its effect in
// the hit-effect colour) and a crash (its flash and its sound).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/audio/addressable_audio_source.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/software_render_target.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_render_assets.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/challenge_time_control.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"
#include "tests/gameplay/level_fixture.h"
#include "tests/support/screenshot.h"

namespace qylvane::testing {
namespace {

// Both y flips, in WorldAt and in PixelOf, measure from kHeight, and the target is created with
// this size, so the pixel checks hold only while these two match the surface.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A missing or unreadable chart is recorded as a failure, but the test goes on with an empty
// chart: the ASSERT macros return without a value, so they cannot be used in a function that
// returns one.
InLevel::Chart DemoChart(const char* key) {
  std::ifstream file(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / "charts" /
                     (std::string(key) + ".json"));
  EXPECT_TRUE(file) << "the demo pack is not built";
  std::stringstream text;
  text << file.rdbuf();
  auto chart = InLevel::Chart::Read(text.str());
  EXPECT_TRUE(chart.ok()) << chart.error();
  return chart.ok() ? chart.value() : InLevel::Chart{};
}

// Each colour channel is compared on its own and alpha is left out, so one channel beyond the
// tolerance is enough to fail the match.
bool Near(engine::Color a, engine::Color b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The sum of the three channel differences, without alpha: 0 for equal colours, 3 from black to
// white. The thresholds in the tests are on this scale, not on Near's scale of one channel.
float Distance(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class LevelScreenshotTest : public LevelFixture {
 protected:
  // The world renderer draws through the SDL renderer it got from the target, so it has to go
  // first. Both go here, before the fixture itself is destroyed.
  void TearDown() override {
    renderer_.reset();
    target_.reset();
  }

  // Each canvas at its floor position for `beats` from its speed keys (the current key is the last one
  // begun), placed as the canvas control places it.
  void PlaceCanvases(LevelInformation& info, float beats) {
    // Stands in for the canvas control while a test has it disabled. It expects an entry in
    // canvasMoves for each canvas transform, with at least one speed key, since keys[0] is read
    // even when no key has begun.
    CanvasControl& canvases = *info.canvasControl;
    canvases.floorPositions.assign(canvases.canvasTransforms.size(), 0.0f);
    for (size_t i = 0; i < canvases.canvasTransforms.size(); ++i) {
      const auto& keys = info.chart.canvasMoves[i].speedKeyPoints;
      size_t k = 0;
      // The comparison is strict, so at exactly a key's time the key before it still counts. The
      // loop does not stop early and relies on the keys being sorted by time.
      for (size_t j = 0; j < keys.size(); ++j)
        if (keys[j].time < beats) k = j;
      // The key's own floor position plus the real time since the key times its speed value. For a
      // key at floor position 2 with value 1.5, two seconds later: 2 + 2 * 1.5 = 5.
      canvases.floorPositions[i] =
          keys[k].floorPosition +
          InLevel::ChartTime::ChartTimeRageToRealTime(info.chart, keys[k].time, beats) * keys[k].value;
      // The canvas moves down as the floor position grows, scaled by the note speed: floor
      // position 5 at speed 3 puts it at y = -15.
      canvases.canvasTransforms[i]->SetLocalPosition({0.0f, -canvases.floorPositions[i] * info.speed, 0.0f});
    }
  }

  // The level of `chart` at note speed 3, held at `seconds` of the song: the clock and the canvas and
  // camera motion are stopped and the test sets the time, over three frames.
  LevelInformation& BuildLevelAt(InLevel::Chart chart, double seconds) {
    LevelInformation& info = BuildLevel(std::move(chart), 3.0f);
    // Any of these three left enabled could overwrite the time or the positions that the loop
    // below sets.
    info.progressControl->SetEnabled(false);
    info.canvasControl->SetEnabled(false);
    info.cameraControl->SetEnabled(false);
    const float beats = InLevel::ChartTime::RealTimeToChartTime(info.chart, seconds);
    // The time and the canvases are set again before each step, in beats and in seconds for the
    // same moment, so every frame sees the same state and the other controls can settle on it.
    for (int frame = 0; frame < 3; ++frame) {
      info.nowTime = beats;
      info.nowRealTime = static_cast<float>(seconds);
      PlaceCanvases(info, beats);
      Step();
    }
    return info;
  }

  engine::Color PixelAt(int x, int yFromTop) const {
    // Rows are found by the surface's pitch, as a row may be longer than its visible pixels, and
    // each pixel is four bytes read as red, green, blue, alpha. There is no bounds check, so
    // callers keep x and y inside the frame, and Draw must have run first, since it sets surface_.
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + yFromTop * surface_->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  // Draws the current frame and saves it as screenshots/<name>.png.
  void Draw(const std::string& name) {
    // The target is made on the first call and reused after that. A later Draw therefore replaces
    // the pixels of the earlier one, and a test that compares two frames has to copy its colours
    // in between.
    if (!target_) {
      target_ = std::make_unique<engine::testing::SoftwareRenderTarget>(
          kWidth, kHeight, engine::testing::SoftwareRenderTarget::Mode::Surface);
      ASSERT_TRUE(target_->ok()) << target_->error();
      surface_ = target_->surface();
      sdl_ = target_->renderer();
      renderer_ = std::make_unique<engine::WorldRenderer>(sdl_);
    }
    renderer_->Draw();
    const auto saved = SaveScreenshot(sdl_, name + ".png");
    EXPECT_TRUE(saved.ok()) << saved.error();
  }

  // The world point a pixel shows (y counted from the top).
  static engine::Vector2 WorldAt(int x, int yFromTop) {
    // Screen y counts from the bottom, and the half pixel aims at the pixel's centre: row 0
    // becomes y = 959.5 and row 959 becomes y = 0.5.
    const engine::Vector3 w =
        engine::Camera::main()->ScreenToWorldPoint({x + 0.5f, static_cast<float>(kHeight - yFromTop) - 0.5f, 0.0f});
    return {w.x, w.y};
  }
  // The inverse of WorldAt, with the fraction kept: a screen y of 959.5 gives 0.5, which truncates
  // to row 0. The result can lie outside the frame, so it needs a range check before PixelAt.
  static engine::Vector2 PixelOf(engine::Vector3 world) {
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return {screen.x, static_cast<float>(kHeight) - screen.y};
  }

  std::unique_ptr<engine::testing::SoftwareRenderTarget> target_;
  // Both raw pointers come from target_ and are of no use once it is reset.
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<engine::WorldRenderer> renderer_;
};

TEST_F(LevelScreenshotTest, ADemoLevelAFewSecondsInShowsItsLinesAndNotesWhereTheCameraPutsThem) {
  LevelInformation& info = BuildLevelAt(DemoChart("chart.lumen.HD"), 4.0);
  Draw("level_test");

  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The field's background is the theme's.
  const engine::Color background = info.chart.themes.at(0).colorsList.at(0).ToColor();
  // Every second pixel in both directions gives 270 * 480 = 129600 samples, so the 500 asked for
  // below is under half a percent: enough to tell thin lines from an empty frame.
  int lit = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const engine::Color c = PixelAt(x, y);
      if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 0.1f) ++lit;
    }
  EXPECT_GT(lit, 500) << "the frame is (nearly) blank";

  // A tap in view: its centre pixel has the note colour of the chart's theme.
  const engine::Color noteColor = info.chart.themes.at(0).colorsList.at(1).ToColor();
  int checked = 0;
  for (auto& ref : info.noteControl->allNotes) {
    NoteInformation& note = *ref;
    if (note.noteData.type != InLevel::Note::kTap || !note.isActive) continue;
    const engine::Vector3 screen = camera->WorldToScreenPoint(note.transform().position());
    const int x = static_cast<int>(screen.x);
    // Truncates first and then flips, which lands on the same row as PixelOf: a screen y of 100.7
    // gives 959 - 100 = 859.
    const int y = kHeight - 1 - static_cast<int>(screen.y);
    // Keeps the centre at least four pixels from the border, which also keeps PixelAt within the
    // surface.
    if (x < 4 || x >= kWidth - 4 || y < 4 || y >= kHeight - 4) continue;
    SCOPED_TRACE(::testing::Message() << "tap at beat " << note.noteData.time << ", pixel " << x << "," << y);
    const engine::Color c = PixelAt(x, y);
    EXPECT_NEAR(c.r, noteColor.r, 0.08f);
    EXPECT_NEAR(c.g, noteColor.g, 0.08f);
    EXPECT_NEAR(c.b, noteColor.b, 0.08f);
    ++checked;
  }
  // Without this the test would pass when the loop above skipped every note.
  EXPECT_GT(checked, 0) << "no tap in view";
}

TEST_F(LevelScreenshotTest, AChartWithoutThemesShowsItsLightLinesOnADarkField) {
  InLevel::Chart chart = DemoChart("chart.lumen.HD");
  chart.themes = InLevel::Chart{}.themes;  // what a chart without its "themes" reads as
  // The chart is passed as a copy, with only its themes replaced, so the lines and notes are those
  // of the demo level at the same moment.
  BuildLevelAt(chart, 4.0);
  Draw("level_without_themes");

  // A pixel near the top left corner stands for the field. The limit of 0.9 on the sum means an
  // average below 0.3 per channel.
  const engine::Color field = PixelAt(4, 4);
  EXPECT_LT(field.r + field.g + field.b, 0.9f) << "a light field hides the demo chart's light lines";
  int light = 0;
  // A distance above 1.5 is more than half of the largest possible 3, so only strongly contrasting
  // pixels count as light.
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2)
      if (Distance(PixelAt(x, y), field) > 1.5f) ++light;
  EXPECT_GT(light, 500) << "the lines do not stand out from the field";
}

TEST_F(LevelScreenshotTest, DuringChallengeTimeTheMasksCircleShowsTheStretchsTheme) {
  // BuildLevelAt would hold one moment, but the mask grows over frames, so this test stops the
  // same three controls and moves the time itself.
  LevelInformation& info = BuildLevel(DemoChart("chart.lumen.HD"), 3.0f);
  ASSERT_EQ(info.chart.challengeTimes.size(), 1u);
  const InLevel::ChallengeTime stretch = info.chart.challengeTimes[0];
  info.progressControl->SetEnabled(false);
  info.canvasControl->SetEnabled(false);
  info.cameraControl->SetEnabled(false);
  ChallengeTimeControl& control = *info.challengeTimeControl;

  // Up to the stretch, then a quarter of its transition: the mask has grown part of the way.
  const auto at = [&](float beats) {
    // The three times must describe one moment: nowTime in beats, the other two in seconds. Then
    // the canvases are placed for it before the frame runs.
    info.nowTime = beats;
    info.nowRealTime = info.nowSyncedTime =
        static_cast<float>(InLevel::ChartTime::ChartTimeToRealTime(info.chart, beats));
    PlaceCanvases(info, beats);
    Step();
  };
  // A frame one beat ahead of the stretch lets the control see the time before the start, with no
  // mask yet.
  at(stretch.start - 1.0f);
  EXPECT_EQ(control.MaskCoverage(), 0.0f);
  // The number of frames in a quarter of the transition. With frames of 1/64 s and a transTime of
  // 1 s this is 16, and the loop runs 17 steps because it includes both the start and the quarter
  // point. Each offset is in seconds and becomes beats by bPM / 60.
  const int frames = static_cast<int>(stretch.transTime / kDt / 4);
  for (int i = 0; i <= frames; ++i) at(stretch.start + static_cast<float>(i * kDt * info.chart.bPM / 60.0));
  ASSERT_TRUE(control.TransitionRunning());
  // The mask has to cover part of the field and leave part free, otherwise one of the two groups
  // of samples below would be too small.
  ASSERT_GT(control.MaskCoverage(), 0.2f);
  ASSERT_LT(control.MaskCoverage(), 0.8f);
  Draw("level_challenge_time");

  const engine::Transform& mask = *control.challengeTimeMask;
  const engine::Vector2 centre{mask.position().x, mask.position().y};
  // The scale is taken as the circle's diameter, so half of it is the radius in world units.
  const float radius = mask.lossyScale().x * 0.5f;
  const engine::Color base = info.chart.themes[0].colorsList[0].ToColor();
  const engine::Color challenge = ChallengeTimeControl::ThemeOf(info.chart, 0)->colorsList[0].ToColor();
  // If the two backgrounds were nearly equal, a pixel could match both and the counts below would
  // prove nothing.
  ASSERT_GT(Distance(base, challenge), 0.2f);
  // Away from the circle's edge, the background is the stretch's inside it and the base theme's
  // outside; lines, notes and rings cover a little of either.
  int inside = 0, insideMatch = 0, outside = 0, outsideMatch = 0;
  // Every sixth pixel gives 90 * 160 = 14400 samples. Each is turned into a world point and sorted
  // by its distance from the mask's centre.
  for (int y = 0; y < kHeight; y += 6)
    for (int x = 0; x < kWidth; x += 6) {
      const engine::Vector2 w = WorldAt(x, y);
      const float d = std::hypot(w.x - centre.x, w.y - centre.y);
      // Samples within 0.1 world units of the edge may show a blend of both colours, so they count
      // for neither side.
      if (std::abs(d - radius) < 0.1f) continue;
      const bool in = d < radius;
      (in ? inside : outside) += 1;
      if (Near(PixelAt(x, y), in ? challenge : base, 0.02f)) (in ? insideMatch : outsideMatch) += 1;
    }
  ASSERT_GT(inside, 1000);
  ASSERT_GT(outside, 1000);
  EXPECT_GT(insideMatch, inside * 9 / 10);
  EXPECT_GT(outsideMatch, outside * 9 / 10);

  // Notes inside the circle take the stretch's note colour, those outside the base theme's.
  const engine::Color insideNote = ChallengeTimeControl::ThemeOf(info.chart, 0)->colorsList[1].ToColor();
  const engine::Color outsideNote = info.chart.themes[0].colorsList[1].ToColor();
  int checkedInside = 0;
  for (auto& ref : info.noteControl->allNotes) {
    NoteInformation& note = *ref;
    if (note.noteData.type != InLevel::Note::kTap || !note.isActive) continue;
    const engine::Vector3 p = note.transform().position();
    const float d = std::hypot(p.x - centre.x, p.y - centre.y);
    // The band is wider than for the background because a note has a size of its own and could
    // straddle the edge.
    if (std::abs(d - radius) < 0.3f) continue;
    const engine::Vector2 pixel = PixelOf(p);
    if (pixel.x < 4 || pixel.x >= kWidth - 4 || pixel.y < 4 || pixel.y >= kHeight - 4) continue;
    SCOPED_TRACE(::testing::Message() << "tap at beat " << note.noteData.time);
    EXPECT_TRUE(Near(PixelAt(static_cast<int>(pixel.x), static_cast<int>(pixel.y)),
                     d < radius ? insideNote : outsideNote, 0.08f));
    // Only inside taps are counted, as they are the ones that show the notes really change colour
    // with the mask.
    if (d < radius) ++checkedInside;
  }
  EXPECT_GT(checkedInside, 0) << "no tap inside the mask";
}

InLevel::Chart OneLineOfTaps(std::vector<float> beats) {
  InLevel::Line line;
  line.linePoints = {Point(0.0f, 0.0f, 0.0f), Point(200.0f, 0.0f, 100.0f)};
  // The last argument is half the beat, the same ratio as in the line's end point, 200 against
  // 100.
  for (float beat : beats) line.notes.push_back(MakeNote(InLevel::Note::kTap, beat, beat / 2));
  InLevel::Chart chart = MakeChart({line});
  // The tests read entry 0 as the background, 1 as the notes and 2 as the hit effect. The three
  // are far apart, so a pixel can be told by its colour. Challenge times are cleared so that no
  // mask changes them.
  chart.themes = {InLevel::Theme{{{10, 12, 30, 255}, {0, 150, 255, 255}, {255, 60, 200, 255}}}};
  chart.challengeTimes.clear();
  return chart;
}

TEST_F(LevelScreenshotTest, JustAfterAHitItsEffectShowsInTheHitEffectColourAroundTheJudgeRing) {
  ServeSong(20.0);
  // At two beats a second the first tap is due at 2 s, where PlayTo stops, and the second at 6 s,
  // so a note is still left to judge when the frame is drawn.
  LevelInformation& info = BuildLevel(OneLineOfTaps({4.0f, 12.0f}));
  info.noteJudgeControl->SetAutoPlay(true);
  ASSERT_TRUE(rig.PlayTo(2.0, 64 * 15));
  Step();
  Step();
  Step();
  ASSERT_EQ(controller->judgements.size(), 1u) << "the first tap is hit";
  Draw("level_hit_effect");

  const engine::Color hitColor = info.chart.themes[0].colorsList[2].ToColor();
  const engine::Vector3 ring = info.lineControl->lineGroups.at(0)->judgeRingTransform->position();
  const engine::Vector2 centre = PixelOf(ring);
  // The same frame without the effect: its sprites share the hit-effect material, made clear here.
  std::vector<engine::Color> withEffect;
  const int reach = 160;
  for (int y = -reach; y <= reach; y += 2)
    for (int x = -reach; x <= reach; x += 2) {
      const int px = static_cast<int>(centre.x) + x, py = static_cast<int>(centre.y) + y;
      // Positions off the frame still get an entry. That keeps this list in step with the index i
      // of the second loop, which also advances on its continue.
      withEffect.push_back(px >= 0 && px < kWidth && py >= 0 && py < kHeight ? PixelAt(px, py) : engine::Color{});
    }
  auto& material = *LevelRenderAssets::Current().hitFxMaterial;
  const engine::Color kept = material.properties.GetColor(engine::Renderer::kColorProperty);
  // No frame is stepped between the two draws, so only the effect can differ. The kept colour is
  // put back afterwards, since the material is shared.
  material.properties.SetColor(engine::Renderer::kColorProperty, {0, 0, 0, 0});
  Draw("level_hit_effect_hidden");
  material.properties.SetColor(engine::Renderer::kColorProperty, kept);
  int shown = 0;
  size_t i = 0;
  for (int y = -reach; y <= reach; y += 2)
    for (int x = -reach; x <= reach; x += 2, ++i) {
      const int px = static_cast<int>(centre.x) + x, py = static_cast<int>(centre.y) + y;
      if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
      const engine::Color without = PixelAt(px, py);
      // A pixel counts when the effect changed it visibly and also brought it closer to the hit
      // colour, so a change towards some other colour does not help.
      if (Distance(withEffect[i], without) > 0.1f && Distance(withEffect[i], hitColor) < Distance(without, hitColor))
        ++shown;
    }
  EXPECT_GT(shown, 150) << "pixels that the effect turns towards the hit-effect colour";
  EXPECT_TRUE(Near(kept, hitColor, 1e-3f)) << "the hit effects take the theme's colour";
}

TEST_F(LevelScreenshotTest, ACrashFlashesTheFieldAndPlaysTheCrashSound) {
  ServeSong(20.0);
  rig.ServeClip(LevelScene::kCrashSound, 1.0);
  // The only tap is due at 10 s, so at 2 s the run is still going and does not end by itself.
  LevelInformation& info = BuildLevel(OneLineOfTaps({20.0f}));
  ASSERT_TRUE(rig.PlayTo(2.0, 64 * 15));
  Draw("level_before_crash");
  // Copied before the next Draw overwrites the surface. The same pixel is read again after the
  // crash.
  const engine::Color before = PixelAt(kWidth / 4, kHeight / 3);
  // What the mode controller does when the life bar runs out.
  info.crashed = true;
  info.levelOver = true;
  // Six frames are about a tenth of a second, well within the one-second crash clip, so the sound
  // should still be playing at the check below.
  for (int i = 0; i < 6; ++i) Step();
  Draw("level_crash");
  const engine::Color after = PixelAt(kWidth / 4, kHeight / 3);
  EXPECT_GT(after.r - before.r, 0.15f) << "the field turns red";
  // Blue has to stay nearly the same, which tells a red flash from a field that merely gets
  // brighter.
  EXPECT_LT(std::abs(after.b - before.b), 0.1f);
  ASSERT_TRUE(info.progressControl->crashSound);
  EXPECT_TRUE(info.progressControl->crashSound->IsPlaying());
}

}  // namespace
}  // namespace qylvane::testing
