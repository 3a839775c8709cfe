// A toast over a demo level a few seconds in, on the 1080 x 1920 reference screen: the world pass and
// the canvas pass drawn into a software target and saved as build/<preset>/screenshots/toast_test.png.
// The panel hangs from the top edge with its accent bar and texts, and the level still shows around it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/render/camera.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/gameplay/support/level_rig.h"
#include "tests/support/screenshot.h"
#include "ui/toasts/toast_control.h"
#include "ui/toasts/toast_templates.h"

namespace qylvane {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(ToastScreenshot, AToastOverAPlayingLevelHangsFromTheTopAndLeavesTheLevelInView) {
  std::ifstream file(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / "charts" / "chart.lumen.HD.json");
  ASSERT_TRUE(file) << "the demo pack is not built";
  std::stringstream text;
  text << file.rdbuf();
  auto chart = InLevel::Chart::Read(text.str());
  ASSERT_TRUE(chart.ok()) << chart.error();

  testing::LevelRig rig(1.0 / 64);
  // Texts are measured and drawn with the same fonts.
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto measurer = engine::SdlTextMeasurer::Create()) {
    fonts = (*measurer)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
  }
  rig.ServeSong(120);
  ASSERT_NE(rig.AddAutoPlayingNormalMode(std::move(chart).value()), nullptr);
  std::string error;
  ASSERT_NE(rig.BuildAndPlayTo(3.0, error), nullptr) << error;

  ToastControl::NormalToast("New best score", "lumen HD: 998 240, seven stars");
  for (int frame = 0; frame < 64; ++frame) rig.Step();  // slid in
  ASSERT_NE(ToastControl::instance()->current(), nullptr);

  engine::testing::SoftwareRenderTarget target(kWidth, kHeight, engine::testing::SoftwareRenderTarget::Mode::Surface);
  ASSERT_TRUE(target.ok()) << target.error();
  engine::WorldRenderer world(target.renderer());
  world.Draw();
  testing::DrawCanvases(target.renderer(), fonts);

  const auto saved = testing::SaveScreenshot(target.renderer(), "toast_test.png");
  EXPECT_TRUE(saved.ok()) << saved.error();

  auto pixel = [&](int x, int y) {
    std::optional<SDL_Color> c = target.ReadPixel(x, y);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  };
  const int left = (kWidth - static_cast<int>(ToastTemplates::kPanelWidth)) / 2;
  const int top = static_cast<int>(ToastTemplates::kTopMargin);
  const int bottom = top + static_cast<int>(ToastTemplates::kPanelHeight);
  // The accent bar at the panel's left edge, the dark panel at its right end.
  EXPECT_TRUE(engine::testing::SoftwareRenderTarget::Near(pixel(left + 7, (top + bottom) / 2), 92, 184, 255, 12));
  const SDL_Color panel = pixel(kWidth - left - 20, bottom - 20);
  EXPECT_LT(panel.r + panel.g + panel.b, 3 * 60);
  // The title's letters in the panel's upper part.
  int lit = 0;
  for (int y = top + 30; y < top + 100; ++y)
    for (int x = left + 54; x < left + 600; ++x)
      if (pixel(x, y).r > 200) ++lit;
  EXPECT_GT(lit, 300) << "no title drawn";

  // The level around it: lines and notes below the panel.
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const engine::Color background = camera->backgroundColor();
  int level = 0;
  for (int y = bottom + 40; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) {
      const SDL_Color c = pixel(x, y);
      if (std::abs(c.r / 255.0f - background.r) + std::abs(c.g / 255.0f - background.g) +
              std::abs(c.b / 255.0f - background.b) >
          0.1f)
        ++level;
    }
  EXPECT_GT(level, 200) << "the level is not in view";
}

}  // namespace
}  // namespace qylvane
