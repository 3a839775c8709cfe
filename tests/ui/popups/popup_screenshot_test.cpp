#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/support/screenshot.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/popups/popup_balances.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using popuptest::PopupWorld;

// Each window over a blue screen at the reference size, drawn once its opening has ended and saved as
// build/<preset>/screenshots/popup_<name>.png; the checks read the dimmed screen, the panel and the
// confirm button back.
class PopupPictures : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  void SetUp() override {
    ASSERT_TRUE(target_.ok()) << target_.error();
    auto created = engine::SdlTextMeasurer::Create();
    if (created) {
      fonts_ = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
    draw_ = std::make_unique<engine::SdlDraw>(target_.renderer(), fonts_);
    renderer_ = std::make_unique<engine::SdlCanvasRenderer>(*draw_);
    engine::Canvas& screen = p.ui.MakeCanvas("screen");
    p.ui.PlaceImage(screen.gameObject(), "blue", {0, 0, kWidth, kHeight}, {0.1f, 0.3f, 0.5f, 1});
  }
  void TearDown() override {
    renderer_.reset();
    draw_.reset();
  }

  SDL_Color Pixel(float x, float y) {
    auto c = target_.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  static bool Near(SDL_Color c, int r, int g, int b) { return SoftwareRenderTarget::Near(c, r, g, b, 10); }

  // Draws the window once it has opened, saves it and checks what every window shows.
  void DrawAndCheck(engine::GameObject& window, const std::string& name) {
    p.ui.world.StepFor(0.5);
    renderer_->Draw();
    const auto saved = testing::SaveScreenshot(target_.renderer(), "popup_" + name + ".png");
    ASSERT_TRUE(saved.ok()) << saved.error();
    // The screen below is dimmed to 40 %.
    EXPECT_TRUE(Near(Pixel(10, 10), 10, 31, 51));
    const auto panel = engine::RectTransform::Of(*PopupWorld::Find(window, "Panel")).WorldCorners();
    EXPECT_NEAR(panel[2].x - panel[0].x, 880, 1);
    EXPECT_TRUE(Near(Pixel(panel[0].x + 20, (panel[0].y + panel[2].y) * 0.5f), 33, 36, 46));
    EXPECT_TRUE(Near(Pixel(panel[0].x - 20, (panel[0].y + panel[2].y) * 0.5f), 10, 31, 51));
    engine::GameObject* confirm = nullptr;
    for (const char* path : {"Panel/Buttons/Confirm", "Panel/NoCancelButton/Confirm", "Panel/WithCancelButton/Confirm"})
      if (engine::GameObject* o = PopupWorld::Find(window, path); o && o->activeInHierarchy()) confirm = o;
    ASSERT_TRUE(confirm);
    const auto button = engine::RectTransform::Of(*confirm).WorldCorners();
    confirmPixel = Pixel(button[0].x + 12, button[0].y + 12);
  }

  PopupWorld p;
  SDL_Color confirmPixel{};
  std::shared_ptr<engine::SdlFontSet> fonts_;

 private:
  SoftwareRenderTarget target_{kWidth, kHeight};
  std::unique_ptr<engine::SdlDraw> draw_;
  std::unique_ptr<engine::SdlCanvasRenderer> renderer_;
};

TEST_F(PopupPictures, AMessageWindowWithAWrappedChineseText) {
  WindowControl& window = p.factory->PopupWindow(
      "网络错误", "无法连接到服务器。请检查网络设置后再试一次，如果问题仍然存在，请稍后再来。", nullptr, 0);
  DrawAndCheck(window.gameObject(), "message");
  EXPECT_TRUE(Near(confirmPixel, 64, 153, 242));
  if (fonts_) {
    EXPECT_GT(window.tipTextText->Layout().lines.size(), 1u) << "the text wraps inside the panel";
  }
}

TEST_F(PopupPictures, AConfirmWindow) {
  WindowControl& window =
      p.factory->LocalizedPopupWindow("system.error", "system.networkErrorRetry", nullptr, 1, std::string("300"));
  DrawAndCheck(window.gameObject(), "confirm");
  EXPECT_TRUE(Near(confirmPixel, 64, 153, 242));
}

TEST_F(PopupPictures, AnInputWindowWithTypedTextAndItsCaret) {
  InputWindowControl& window = p.factory->PopupInputWindow(
      "Your name", "Choose the name other players see.", "Name", [](const std::string&) {}, true);
  p.ui.world.StepFor(0.5);
  p.TapOn(window.gameObject(), "Panel/InputField");
  p.Type(engine::TextEdit::Typed("Lumi"));
  DrawAndCheck(window.gameObject(), "input");
  EXPECT_TRUE(window.inputField->caret->isActiveAndEnabled()) << "the caret shows while the field has focus";
}

TEST_F(PopupPictures, ASpendMoneyWindowThatTheBalanceDoesNotCover) {
  PopupBalances::Current().balance = [](bool) { return 100; };
  SpendMoneyWindowControl& window = p.factory->PopupSpendMoneyWindow(120, true, "Ember Pack", nullptr);
  DrawAndCheck(window.gameObject(), "spend_money");
  EXPECT_TRUE(Near(confirmPixel, 56, 61, 77)) << "the confirm button shows it cannot be pressed";
}

}  // namespace
}  // namespace qylvane
