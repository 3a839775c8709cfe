// The mail panel drawn at the 1080 x 1920 reference size, saved as build/<preset>/screenshots/
// mail_panel.png (three rows, one read) and mail_details.png (a gift's page); the checks read the
// panel's fill, an unread row's mark and the receive button.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/cards/mail/mail_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::MailWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(MailPicture, ThePanelWithItsRowsAndAGiftsPage) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  MailWorld w;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  w.user->mails = {MailWorld::Mail("w", "Welcome to the game", "2026-12-20 10:00:00", {}, true),
                   MailWorld::Mail("g", "Winter gift", "2026-12-27 08:00:00", {{"layout.tide", 1}, {"dot", 300}}),
                   MailWorld::Mail("n", "Maintenance notice", "2026-12-24 10:00:00")};
  w.MakePanel();
  ASSERT_TRUE(w.Tap("MailButton"));
  w.world.StepFor(0.5);
  const kit::Theme& theme = kit::Theme::Game();
  const auto pixel = [&](engine::GameObject& object, float dx, float dy) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    auto c = target.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const auto near = [](SDL_Color c, engine::Color want) {
    return SoftwareRenderTarget::Near(c, static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                                      static_cast<int>(want.b * 255 + 0.5f), 10);
  };

  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "mail_panel.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  engine::GameObject* box = engine::testing::WidgetDriver::Find("Panel.Mail/Panel/Panel");
  ASSERT_TRUE(box);
  EXPECT_TRUE(near(pixel(*box, 10, 10), theme.colours.panel)) << "the panel";
  engine::GameObject* mark = engine::testing::WidgetDriver::Find("Panel.Mail/Panel/Panel/List/Content/Row0/BGUnread");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(near(pixel(*mark, 4, 4), theme.colours.accent)) << "the newest row is unread";

  ASSERT_TRUE(w.Tap("Panel/Panel/List/Content/Row0"));
  w.world.StepFor(0.3);
  renderer.Draw();
  const auto page = testing::SaveScreenshot(target.renderer(), "mail_details.png");
  ASSERT_TRUE(page.ok()) << page.error();
  engine::GameObject* receive = engine::testing::WidgetDriver::Find("Panel.Mail/Panel/Details/Panel/Receive");
  ASSERT_TRUE(receive);
  EXPECT_TRUE(near(pixel(*receive, 10, 10), theme.colours.accent)) << "the receive button";
}

}  // namespace
}  // namespace qylvane
