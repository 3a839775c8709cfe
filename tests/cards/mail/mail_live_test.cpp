// The mailbox against the running local game server: a mail the server adds reaches the panel through
// the "mail-expires" header of the next request, a double tap on receive all grants its attachments
// once (on the server and locally), and remove read deletes it there.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/cards/mail/mail_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/live_session.h"

namespace qylvane {
namespace {

using testing::MailWorld;

class MailLiveTest : public ::testing::Test {
 protected:
  MailLiveTest() : account(testing::SignIn(server, w.world)) {}

  static MailWorld::Options Online() {
    MailWorld::Options options;
    options.serverCommands = true;
    return options;
  }

  void Await(const std::function<bool()>& done, const char* what) { testing::AwaitFrames(w.world, done, what); }

  std::optional<User> ServerUser() { return testing::ServerUser(w.world); }

  static int Owned(const User& user, const std::string& itemId) {
    int n = 0;
    for (const OwnedItemInfo& item : user.getItems) n += item.itemAssetId == itemId ? item.amount : 0;
    return n;
  }

  testing::DevServer server;
  MailWorld w{Online()};
  AccountControl* account;
};

TEST_F(MailLiveTest, AServerMailIsSyncedTakenOnceUnderADoubleTapAndDeleted) {
  ASSERT_NE(account->user, nullptr);
  MailControl& panel = w.MakePanel();
  const std::string uid = account->user->_id;
  const int dotsBefore = PaymentService::Dots();
  server.AddMail(uid, {"Winter gift", "For you", {{"dot", 30}, {"layout.tide", 1}}});

  // Any request now carries an out-of-date sync id; its reply's "mail-expires" syncs the box.
  ASSERT_TRUE(ServerUser().has_value());
  Await([&] { return !panel.box().syncing() && account->user->mails.size() == 1; }, "the synced mail");
  ASSERT_EQ(account->user->mails.size(), 1u);
  EXPECT_EQ(account->user->mails[0].title, "Winter gift");

  ASSERT_TRUE(w.Tap("MailButton"));
  ASSERT_EQ(panel.mailItems().size(), 1u);
  ASSERT_TRUE(w.Tap("Panel/Panel/ReceiveAll"));
  ASSERT_TRUE(w.Tap("Panel/Panel/ReceiveAll"));
  Await([&] { return account->user->mails[0].read; }, "the mail read");
  w.world.StepFor(0.2);
  EXPECT_EQ(PaymentService::Dots(), dotsBefore + 30) << "granted once here";
  EXPECT_EQ(Owned(*account->user, "layout.tide"), 1);
  std::optional<User> there = ServerUser();
  ASSERT_TRUE(there.has_value());
  EXPECT_EQ(there->dot, dotsBefore + 30) << "and once on the server";
  EXPECT_EQ(Owned(*there, "layout.tide"), 1);

  w.world.StepFor(2);
  ASSERT_TRUE(w.Tap("Popup.GetItemDisp/Backdrop"));
  w.world.StepFor(0.5);
  ASSERT_TRUE(w.Tap("Panel/Panel/RemoveRead"));
  Await([&] { return account->user->mails.empty() || account->user->mails[0].deleted; }, "the mail deleted");
  w.world.Step();
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel/Empty"));
  MailControl::Sync();
  Await([&] { return !panel.box().syncing(); }, "a fresh sync");
  ASSERT_NE(panel.GetMails(), nullptr);
  EXPECT_TRUE(panel.GetMails()->empty()) << "the server dropped it too";
}

}  // namespace
}  // namespace qylvane
