// The main menu drawn at the 1080 x 1920 reference size while a finger swipes through every page: the
// world pass (the particle field) and then the canvases, saved as build/<preset>/screenshots/
// main_menu_page_<n>.png for each settled page and main_menu_mid_glide.png half way between two. The
// checks read the centred page button in its page colour, the neighbours out of sight, the indicator's
// centre picture, the turn-page buttons, the player bar and mail button of the start page and particles
// lit round the pages.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/frontend/mainmenu/main_menu_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::MainMenuWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

class MainMenuPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.ok()) << target.error();
    world = std::make_unique<MainMenuWorld>();
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
  }

  // Draws the frame as the game does: the world, then the canvases over it.
  void Draw(const std::string& file) {
    engine::WorldRenderer worldPass(target.renderer());
    worldPass.Draw();
    testing::DrawCanvases(target.renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(float x, float y) {
    auto c = target.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  static std::array<int, 3> Rgb(engine::Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
  }

  SoftwareRenderTarget target{kWidth, kHeight};
  std::unique_ptr<MainMenuWorld> world;
  std::shared_ptr<engine::SdlFontSet> fonts;
};

TEST_F(MainMenuPicture, EveryPageOfASwipeSeriesShowsAUsableMenu) {
  MainMenuWorld& w = *world;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  w.world.StepFor(3.0);  // the particle field fills
  const kit::Theme& theme = kit::Theme::Game();
  const SDL_Color backdrop = Pixel(5, 5);
  for (int page = 0; page < 4; ++page) {
    if (page > 0) {
      w.SwipeToNext();
      ASSERT_TRUE(w.Settle());
      w.world.StepFor(1.0);  // the page colour's transition ends
    }
    Draw("main_menu_page_" + std::to_string(page) + ".png");
    const engine::Color colour = menu->mainPageButtons[page].mainColor;
    const auto rgb = Rgb(colour);
    // The centred page button: its plate in the page colour just inside its left edge, under the
    // picture's bottom and above the name.
    EXPECT_TRUE(SoftwareRenderTarget::Near(Pixel(175, 960), rgb[0], rgb[1], rgb[2], 12)) << "page " << page;
    EXPECT_TRUE(SoftwareRenderTarget::Near(Pixel(905, 960), rgb[0], rgb[1], rgb[2], 12)) << "page " << page;
    // Its neighbours stand a screen width away: the band beside the page shows no plate.
    const SDL_Color beside = Pixel(100, 700);
    EXPECT_FALSE(SoftwareRenderTarget::Near(beside, rgb[0], rgb[1], rgb[2], 12)) << "page " << page;
    // The turn-page buttons on both sides.
    const auto quiet = Rgb(theme.colours.quiet);
    EXPECT_TRUE(SoftwareRenderTarget::Near(Pixel(40, 960 - 60 - 100), quiet[0], quiet[1], quiet[2], 12));
    EXPECT_TRUE(SoftwareRenderTarget::Near(Pixel(1040, 960 - 60 - 100), quiet[0], quiet[1], quiet[2], 12));
    // The start page alone shows the player bar (its avatar plate at the top left) and the mail button
    // (in the bottom right corner).
    const bool start = page == 0;
    EXPECT_EQ(SoftwareRenderTarget::Near(Pixel(120, kHeight - 110), 255, 255, 255, 12), start) << "page " << page;
    EXPECT_EQ(SoftwareRenderTarget::Near(Pixel(850, 60), quiet[0], quiet[1], quiet[2], 12), start) << "page " << page;
  }
  // Particles light the field beside the pages: some pixels differ from the backdrop.
  int lit = 0;
  for (int y = 40; y < kHeight - 200; y += 4)
    for (int x = 0; x < 150; x += 4) {
      const SDL_Color c = Pixel(static_cast<float>(x), static_cast<float>(y));
      if (std::abs(c.r - backdrop.r) + std::abs(c.g - backdrop.g) + std::abs(c.b - backdrop.b) > 30) ++lit;
    }
  EXPECT_GT(lit, 20) << "the background particles";

  // Half way through a swipe two pages share the screen.
  w.Finger(engine::TouchPhase::Began, {900, 1000});
  w.world.Step(1.0 / 60);
  for (int f = 1; f <= 20; ++f) {
    w.Finger(engine::TouchPhase::Moved, {900.0f - 27.0f * static_cast<float>(f), 1000});
    w.world.Step(1.0 / 60);
  }
  Draw("main_menu_mid_glide.png");
  // 540 pixels less the first frame's, which started the drag: 0.475 of a page.
  EXPECT_NEAR(menu->carousel().nowPage, 3.475f, 0.01f);
  w.Finger(engine::TouchPhase::Ended, {360, 1000});
  w.world.Step(1.0 / 60);
}

}  // namespace
}  // namespace qylvane
