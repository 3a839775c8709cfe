// The exchange window drawn at the 1080 x 1920 reference size over a blue screen, saved as
// build/<preset>/screenshots/popup_buy_dots.png; the checks read the dimmed screen, the panel, both
// rows and the confirm button back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "online/payment/buy_dots_window_control.h"
#include "online/payment/buy_dots_window_template.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "tests/support/screenshot.h"
#include "tests/ui/popups/popup_fixture.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using popuptest::PopupWorld;

// Opens the exchange window over a plain blue canvas for a user with 12480 dots and 36 coins,
// draws it once into memory and compares sampled pixels, positions and texts with expected values.
// The texts, the window type and the user are in place before the window is made. The picture is
// saved ahead of the pixel checks, so a failed one still leaves it to look at.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(BuyDotsPicture, TheExchangeWindowWithBothRows) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  PopupWorld p;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    // Taken before the measurer is moved into the service, so that measuring and drawing share one
    // font set. If no measurer can be made, this stays null and the test goes on.
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  engine::Canvas& screen = p.ui.MakeCanvas("screen");
  p.ui.PlaceImage(screen.gameObject(), "blue", {0, 0, kWidth, kHeight}, {0.1f, 0.3f, 0.5f, 1});

  MultiLanguageService::LoadText("purchase.buyDotsTitle=Buy dots\npurchase.buyDotsText=Exchange coins for dots?\n");
  BuyDotsWindowTemplate::Register(*p.factory);
  User user;
  user.dot = 12480;
  user.coin = 36;
  SessionHooks::Current().user = [&] { return &user; };
  // The 3 picks the exchange window; a window of another type would make this reference cast
  // throw.
  auto& window = dynamic_cast<BuyDotsWindowControl&>(
      p.factory->LocalizedPopupWindow("purchase.buyDotsTitle", "purchase.buyDotsText", nullptr, 3));
  p.ui.world.StepFor(0.5);
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "popup_buy_dots.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  const auto pixel = [&](float x, float y) {
    // Canvas y counts from the bottom and picture rows from the top: y 10 is row 1920 - 1 - 10 =
    // 1909.
    auto c = target.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const auto centre = [](engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return engine::Vector2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  };
  // The screen below dimmed to 40 %, the panel 880 wide.
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(10, 10), 10, 31, 51, 10));
  const auto panel = engine::RectTransform::Of(*PopupWorld::Find(window.gameObject(), "Panel")).WorldCorners();
  EXPECT_NEAR(panel[2].x - panel[0].x, 880, 1);
  // Both icons in their currency's colour, one above the other.
  const engine::Vector2 dotIcon = centre(window.dotIcon->gameObject());
  const engine::Vector2 coinIcon = centre(window.coinIcon->gameObject());
  EXPECT_NEAR(dotIcon.x, coinIcon.x, 0.5f);
  // World y grows upwards, so the larger value puts the dot row above the coin row.
  EXPECT_GT(dotIcon.y, coinIcon.y);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(dotIcon.x, dotIcon.y), 89, 217, 242, 12));
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(coinIcon.x, coinIcon.y), 250, 199, 64, 12));
  // The confirm button can be pressed: there are coins.
  const auto button =
      engine::RectTransform::Of(*PopupWorld::Find(window.gameObject(), "Panel/Buttons/Confirm")).WorldCorners();
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(button[0].x + 12, button[0].y + 12), 64, 153, 242, 10));
  // The balances after one exchange: 12480 + 500 dots and 36 - 1 coins.
  EXPECT_EQ(window.dotsAfterText->text(), "12980");
  EXPECT_EQ(window.coinAfterText->text(), "35");
}

}  // namespace
}  // namespace qylvane
