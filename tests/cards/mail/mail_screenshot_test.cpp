// The mail panel drawn at the 1080 x 1920 reference size, saved as build/<preset>/screenshots/
// mail_panel.png (three rows, one read) and mail_details.png (a gift's page); the checks read the
// panel's fill, an unread row's mark and the receive button.
#include <gtest/gtest.h>

#include "engine/testing/widget_driver.h"
#include "tests/cards/mail/mail_world.h"
#include "tests/support/screen_picture.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::WidgetDriver;
using testing::MailWorld;
using testing::ScreenPicture;

TEST(MailPicture, ThePanelWithItsRowsAndAGiftsPage) {
  MailWorld w;
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  w.user->mails = {MailWorld::Mail("w", "Welcome to the game", "2026-12-20 10:00:00", {}, true),
                   MailWorld::Mail("g", "Winter gift", "2026-12-27 08:00:00", {{"layout.tide", 1}, {"dot", 300}}),
                   MailWorld::Mail("n", "Maintenance notice", "2026-12-24 10:00:00")};
  w.MakePanel();
  ASSERT_TRUE(w.Tap("MailButton"));
  w.world.StepFor(0.5);
  const kit::Theme& theme = kit::Theme::Game();

  picture.Save("mail_panel.png");
  EXPECT_TRUE(
      ScreenPicture::Near(picture.Pixel(WidgetDriver::Find("Panel.Mail/Panel/Panel"), 10, 10), theme.colours.panel))
      << "the panel";
  EXPECT_TRUE(
      ScreenPicture::Near(picture.Pixel(WidgetDriver::Find("Panel.Mail/Panel/Panel/List/Content/Row0/BGUnread"), 4, 4),
                          theme.colours.accent))
      << "the newest row is unread";

  ASSERT_TRUE(w.Tap("Panel/Panel/List/Content/Row0"));
  w.world.StepFor(0.3);
  picture.Save("mail_details.png");
  EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(WidgetDriver::Find("Panel.Mail/Panel/Details/Panel/Receive"), 10, 10),
                                  theme.colours.accent))
      << "the receive button";
}

}  // namespace
}  // namespace qylvane
