// The song selection drawn at the 1080 x 1920 reference size with the song panel of the first song
// open, saved as build/<preset>/screenshots/level_select_song_panel.png (and the grid alone as
// level_select_grid.png); the checks read the grid, the dimmed screen, the panel and its play button.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/text/multi_language_service.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/songselect/scene/level_select_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::LevelSelectWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(LevelSelectPicture, TheGridAndTheSongPanelOverIt) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  LevelSelectWorld w;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);

  const auto pixel = [&](engine::Vector2 at) {
    auto c = target.ReadPixel(static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const auto near = [](engine::GameObject& object, float dx, float dy) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return engine::Vector2{corners[0].x + dx, corners[0].y + dy};
  };
  const kit::Theme& theme = kit::Theme::Game();
  const auto rgb = [](engine::Color c, float dim = 1) {
    return std::array<int, 3>{static_cast<int>(c.r * dim * 255 + 0.5f), static_cast<int>(c.g * dim * 255 + 0.5f),
                              static_cast<int>(c.b * dim * 255 + 0.5f)};
  };

  // Every tile of the disc has entered once the outermost ring's wave has passed.
  ASSERT_TRUE(screen->levelPanelControl);
  const auto& tiles = screen->levelPanelControl->LevelItems();
  EXPECT_EQ(tiles.size(), 60u);
  ASSERT_TRUE(w.world.StepUntil(
      [&] {
        for (const auto& tile : tiles)
          if (!tile->coverSettled()) return false;
        return true;
      },
      300));
  w.world.StepFor(0.4);
  renderer.Draw();
  ASSERT_TRUE(testing::SaveScreenshot(target.renderer(), "level_select_grid.png").ok());
  // The chosen song's tile sits at the screen centre, its cover drawn over its disc; the header band
  // lies over the grid.
  engine::GameObject* row = engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Tile("lumen"));
  ASSERT_TRUE(row);
  const auto centre = w.ui.CentreOf(*row);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, kWidth / 2, 1);
  EXPECT_NEAR(centre->y, kHeight / 2, 1);
  const auto background = rgb(theme.colours.field);
  EXPECT_FALSE(SoftwareRenderTarget::Near(pixel(*centre), background[0], background[1], background[2], 12))
      << "the centre tile's cover";
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel({540, kHeight - 370}), background[0], background[1], background[2], 6))
      << "the header band over the grid";
  const auto accent = rgb(theme.colours.accent);
  ASSERT_TRUE(w.TapTile("lumen"));
  ASSERT_TRUE(w.PanelReady(*screen));
  w.world.StepFor(0.3);
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "level_select_song_panel.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  engine::GameObject* panel = engine::testing::WidgetDriver::Find("LevelSelect/SongPanel/SongInfo/Panel");
  ASSERT_TRUE(panel);
  const auto corners = engine::RectTransform::Of(*panel).WorldCorners();
  EXPECT_NEAR(corners[2].x - corners[0].x, 960, 1);
  EXPECT_GT(corners[0].y, 0);
  EXPECT_LT(corners[2].y, kHeight - 200);
  const auto fill = rgb(theme.colours.panel);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(near(*panel, 20, 400)), fill[0], fill[1], fill[2], 10)) << "the panel";
  // The backdrop dims the screen to 40 % below the top row, which stays at hand: the disc row beside the
  // panel's top.
  const auto dimmed = rgb(theme.colours.field, 0.4f);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel({250, kHeight - 280}), dimmed[0], dimmed[1], dimmed[2], 6))
      << "the header band dimmed";
  const auto field = rgb(theme.colours.field);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel({540, kHeight - 20}), field[0], field[1], field[2], 6))
      << "the top row not dimmed";
  // The grid has zoomed in on the song under the panel.
  EXPECT_FLOAT_EQ(screen->levelPanelControl->transform().localScale().x, screen->targetScale);
  engine::GameObject* play = engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Panel("Play"));
  ASSERT_TRUE(play);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(near(*play, 10, 10)), accent[0], accent[1], accent[2], 10))
      << "the play button";
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->songInfoControl->musicName), "Lumen Drift");
}

}  // namespace
}  // namespace qylvane
