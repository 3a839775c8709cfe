// A demo level a few seconds in, drawn by the world pass into a software target and saved as
// build/<preset>/screenshots/level_test.png: the frame shows lines and notes, and a note's pixels sit
// where the camera puts it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/camera.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/testing/software_render_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"
#include "gameplay/level/progress_control.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class LevelScreenshotTest : public LevelFixture {
 protected:
  void TearDown() override {
    renderer_.reset();
    target_.reset();
  }

  // Each canvas at its floor position for `beats` from its speed keys (the current key is the last one
  // begun), placed as the canvas control places it.
  void PlaceCanvases(LevelInformation& info, float beats) {
    CanvasControl& canvases = *info.canvasControl;
    canvases.floorPositions.assign(canvases.canvasTransforms.size(), 0.0f);
    for (size_t i = 0; i < canvases.canvasTransforms.size(); ++i) {
      const auto& keys = info.chart.canvasMoves[i].speedKeyPoints;
      size_t k = 0;
      for (size_t j = 0; j < keys.size(); ++j)
        if (keys[j].time < beats) k = j;
      canvases.floorPositions[i] =
          keys[k].floorPosition + InLevel::ChartTime::ChartTimeRageToRealTime(info.chart, keys[k].time, beats) * keys[k].value;
      canvases.canvasTransforms[i]->SetLocalPosition({0.0f, -canvases.floorPositions[i] * info.speed, 0.0f});
    }
  }

  engine::Color PixelAt(int x, int yFromTop) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + yFromTop * surface_->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  std::unique_ptr<engine::testing::SoftwareRenderTarget> target_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<engine::WorldRenderer> renderer_;
};

TEST_F(LevelScreenshotTest, ADemoLevelAFewSecondsInShowsItsLinesAndNotesWhereTheCameraPutsThem) {
  std::ifstream file(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / "charts" / "chart.lumen.HD.json");
  ASSERT_TRUE(file) << "the demo pack is not built";
  std::stringstream text;
  text << file.rdbuf();
  auto chart = InLevel::Chart::Read(text.str());
  ASSERT_TRUE(chart.ok()) << chart.error();
  LevelInformation& info = BuildLevel(chart.value(), 3.0f);
  // The clock and the canvas motion are held; the test sets the time.
  info.progressControl->SetEnabled(false);
  info.canvasControl->SetEnabled(false);
  info.cameraControl->SetEnabled(false);

  const float beats = InLevel::ChartTime::RealTimeToChartTime(info.chart, 4.0);
  for (int frame = 0; frame < 3; ++frame) {
    info.nowTime = beats;
    info.nowRealTime = 4.0f;
    PlaceCanvases(info, beats);
    Step();
  }

  target_ = std::make_unique<engine::testing::SoftwareRenderTarget>(
      kWidth, kHeight, engine::testing::SoftwareRenderTarget::Mode::Surface);
  ASSERT_TRUE(target_->ok()) << target_->error();
  surface_ = target_->surface();
  sdl_ = target_->renderer();
  renderer_ = std::make_unique<engine::WorldRenderer>(sdl_);
  renderer_->Draw();

  const std::filesystem::path dir = std::filesystem::path(QV_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  const auto saved = engine::SdlDraw::SaveTargetPng(sdl_, (dir / "level_test.png").string());
  EXPECT_TRUE(saved.ok()) << saved.error();

  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const engine::Color background = camera->backgroundColor();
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
    const int y = kHeight - 1 - static_cast<int>(screen.y);
    if (x < 4 || x >= kWidth - 4 || y < 4 || y >= kHeight - 4) continue;
    SCOPED_TRACE(::testing::Message() << "tap at beat " << note.noteData.time << ", pixel " << x << "," << y);
    const engine::Color c = PixelAt(x, y);
    EXPECT_NEAR(c.r, noteColor.r, 0.08f);
    EXPECT_NEAR(c.g, noteColor.g, 0.08f);
    EXPECT_NEAR(c.b, noteColor.b, 0.08f);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no tap in view";
}

}  // namespace
}  // namespace qylvane::testing
