// The pause screens' screenshot tests' shared world: a level rig on the 1080 x 1920 reference screen
// with the real fonts and the English texts, the back key and one finger fed in by the test, and each
// frame drawn into a software target (saved under the build's screenshots folder) whose pixels the test
// reads back. Both modes' cards hang at the same place, so their geometry and the tip's lit pixels are
// measured here once.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text/multi_language_service.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "gameplay/pause/pause_template.h"
#include "tests/gameplay/support/level_rig.h"
#include "tests/support/screenshot.h"

namespace qylvane::pausetest {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// A file of the demo pack the build makes.
inline std::string ReadPack(const std::filesystem::path& relative) {
  std::ifstream file(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / relative, std::ios::binary);
  EXPECT_TRUE(file) << "the demo pack is not built: " << relative;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The back key and one finger, on the reference screen.
class PlayerSource : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
  }
  engine::ScreenSize Size() const override { return {kWidth, kHeight}; }
  std::vector<engine::InputEvent> pending;
};

class PauseScreenshotFixture : public ::testing::Test {
 protected:
  // The paused card's place on the screen.
  static constexpr int kCardTop = static_cast<int>(PauseTemplate::kPausedTopMargin);
  static constexpr int kCardLeft = (kWidth - static_cast<int>(PauseTemplate::kCardWidth)) / 2;
  static constexpr int kCardMiddle = kCardTop + static_cast<int>(PauseTemplate::kCardHeight) / 2;
  // A point in the life bar's fill, full while playing.
  static constexpr int kBarX = kWidth / 2;
  static constexpr int kBarY = 40;

  void SetUp() override {
    if (auto measurer = engine::SdlTextMeasurer::Create()) {
      fonts = (*measurer)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
    }
    std::ifstream table(std::filesystem::path(QV_SOURCE_DIR) / "content" / "locales" / "en.txt", std::ios::binary);
    MultiLanguageService::LoadText(std::string(std::istreambuf_iterator<char>(table), {}));
    engine::Runtime::Current().Get<engine::Input>().SetSource(input);
  }

  void Draw(const std::string& name) {
    target = std::make_unique<engine::testing::SoftwareRenderTarget>(
        kWidth, kHeight, engine::testing::SoftwareRenderTarget::Mode::Surface);
    ASSERT_TRUE(target->ok()) << target->error();
    engine::WorldRenderer world(target->renderer());
    world.Draw();
    testing::DrawCanvases(target->renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target->renderer(), name + ".png");
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(int x, int yFromTop) const {
    std::optional<SDL_Color> c = target->ReadPixel(x, yFromTop);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  }
  int Brightness(int x, int yFromTop) const {
    const SDL_Color c = Pixel(x, yFromTop);
    return c.r + c.g + c.b;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) rig.Step();
  }
  // Whether the card's light frame shows at its left edge.
  bool CardFrameShows() const {
    return engine::testing::SoftwareRenderTarget::Near(Pixel(kCardLeft + 3, kCardMiddle), 245, 245, 250, 12);
  }
  // The tip's white pixels in its band below the middle.
  int TipLit() const {
    int lit = 0;
    const int tipMiddle = kHeight / 2 + static_cast<int>(PauseTemplate::kTipBelowCentre);
    for (int y = tipMiddle - 60; y < tipMiddle + 60; ++y)
      for (int x = 100; x < kWidth - 100; ++x)
        if (Brightness(x, y) > 3 * 200) ++lit;
    return lit;
  }

  testing::LevelRig rig{1.0 / 64};
  std::shared_ptr<engine::SdlFontSet> fonts;
  std::shared_ptr<PlayerSource> input = std::make_shared<PlayerSource>();
  std::unique_ptr<engine::testing::SoftwareRenderTarget> target;
};

}  // namespace qylvane::pausetest
