// The locked-song panel drawn at the 1080 x 1920 reference size while its purchase is held half way,
// saved as build/<preset>/screenshots/locked_song_panel.png; the checks read the panel, the bar's
// filled part and the empty rest, and the dot balance bar.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/songselect/lock/locked_panel_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;

// Plays a press on the purchase button in a simulated world, stops once the hold is half filled,
// draws the canvases into an off-screen target and compares single pixels with the theme's
// colours. The world holder opens the panel and moves the finger, while the render target supplies
// the renderer and the pixels read back. The text measurer is set before the panel opens, and the
// picture is drawn while the finger is still down.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(LockedPanelPicture, HeldHalfWay) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  testing::LockedPanelWorld p;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    // The font set is taken before created is moved from; if no measurer could be created, fonts
    // stays null.
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  ASSERT_TRUE(p.w.world.StepUntil([&] { return panel->hold().fill() >= 0.5f; }, 600));
  testing::DrawCanvases(target.renderer(), fonts);
  const auto saved = testing::SaveScreenshot(target.renderer(), "locked_song_panel.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  // World y grows upwards and pixel rows downwards, so y 0 reads row 1919. A failed read is
  // reported and gives a zero colour instead.
  const auto pixel = [&](engine::Vector2 at) {
    auto c = target.ReadPixel(static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  // Adding 0.5 before the cast rounds to the nearest step, so a channel of 0.5 gives 128 and not
  // 127.
  const auto rgb = [](engine::Color c) {
    return std::array<int, 3>{static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                              static_cast<int>(c.b * 255 + 0.5f)};
  };
  const auto corner = [](engine::GameObject& object, float dx, float dy) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return engine::Vector2{corners[0].x + dx, corners[0].y + dy};
  };
  const kit::Theme& theme = kit::Theme::Game();
  engine::GameObject& button = *panel->purchaseButtonCollider;
  const auto corners = engine::RectTransform::Of(button).WorldCorners();
  const float width = corners[2].x - corners[0].x;
  const auto gold = rgb(theme.colours.gold);
  const auto accent = rgb(theme.colours.accent);
  // The fill's edge stands at half or just past it, so samples at 10% and 95% of the width fall on
  // either side of it.
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(corner(button, width * 0.1f, 8)), gold[0], gold[1], gold[2], 12))
      << "the filled part of the bar";
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(corner(button, width * 0.95f, 8)), accent[0], accent[1], accent[2], 12))
      << "the part still to fill";
  const auto field = rgb(theme.colours.field);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(corner(*panel->dotBar, 200, 8)), field[0], field[1], field[2], 8))
      << "the dot balance bar";
  const auto fill = rgb(theme.colours.panel);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(corner(panel->gameObject(), 20, 600)), fill[0], fill[1], fill[2], 10))
      << "the panel";
  // The sale's default price is 100 dots, so a number below 60 shows that the price counts down
  // during the hold.
  EXPECT_LT(std::stoi(p.Text(panel->price)), 60);
  p.Release();
}

}  // namespace
}  // namespace qylvane
