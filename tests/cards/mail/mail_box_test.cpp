// The mailbox's state against commands answered by hand: the sync that is asked for during a fetch,
// the pending mails that a second tap cannot take twice, and marks that follow only the server's yes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/mail/mail_box.h"
#include "core/app/app_hooks.h"
#include "engine/testing/test_world.h"
#include "online/session/session_hooks.h"
#include "tests/cards/mail/fake_mail_commands.h"

namespace qylvane {
namespace {

using testing::FakeMailCommands;

// The id sets the date: "m1" is received on 2026-12-21 and "m2" on 2026-12-22, so a higher number
// is a newer mail. Ids must be one letter and one digit, and `mailId` is filled first because the
// time is read from it.
MailInfo Mail(std::string id, std::vector<AttachmentInfo> attachments = {}, bool read = false) {
  MailInfo mail;
  mail.mailId = std::move(id);
  mail.receivedTime = "2026-12-2" + mail.mailId.substr(1) + " 10:00:00";
  mail.expiredTime = "2027-01-30 00:00:00";
  mail.attachments = std::move(attachments);
  mail.read = read;
  return mail;
}

// Gives 0 for an item the user does not have, so tests can compare before and after a grant alike.
int Owned(const User& user, const std::string& itemId) {
  for (const OwnedItemInfo& item : user.getItems)
    if (item.itemAssetId == itemId) return item.amount;
  return 0;
}

// A mailbox with its user, clock and commands all in the test's hands. `told` collects the box's
// events in the order they come, and `popups` the keys of each message it asks for.
struct BoxWorld {
  BoxWorld() {
    user->_id = "u-1";
    SessionHooks::Current().user = [this] { return user.get(); };
    // Only records the request. The popup's result callback is not called, so nothing here depends
    // on the player closing it.
    AppHooks::Current().showPopup = [this](const AppHooks::PopupRequest& r, AppHooks::PopupResult) {
      popups.push_back(r.titleKey + " / " + r.textKey);
    };
    MailBox::Environment environment;
    environment.user = [this] { return user.get(); };
    environment.now = [this] { return world.wallClock().LocalNow(); };
    environment.utcOffset = [this] { return world.wallClock().UtcOffset(); };
    // 27 December lies after the received dates of the mails used here and before their expiry on
    // 30 January, so none is expired or still to come.
    world.wallClock().Set(std::chrono::sys_days(std::chrono::year(2026) / 12 / 27));
    box = MailBox::Create(commands, environment);
    box->events.listChanged = [this] { told.push_back("list"); };
    box->events.oneRead = [this] { told.push_back("one"); };
    box->events.showItems = [this](const std::vector<VisibleItemInfo>& items) {
      told.push_back("items " + std::to_string(items.size()));
    };
  }

  engine::testing::TestWorld world;
  std::shared_ptr<User> user = std::make_shared<User>();
  std::shared_ptr<FakeMailCommands> commands = std::make_shared<FakeMailCommands>();
  std::shared_ptr<MailBox> box;
  std::vector<std::string> told;
  std::vector<std::string> popups;
};

// While a fetch runs, further syncs are only remembered, however many there are: three calls make
// two fetches in all.
TEST(MailBox, ASyncAskedForDuringAFetchRunsOnceMoreAfterIt) {
  BoxWorld w;
  w.box->Sync();
  w.box->Sync();
  w.box->Sync();
  EXPECT_EQ(w.commands->Waiting("get_mails"), 1) << "one fetch at a time";
  // The remembered sync is sent from within this answer, so one fetch is waiting again as soon as
  // the call returns.
  w.commands->AnswerMails({"s1", {Mail("m1")}});
  EXPECT_EQ(w.user->mailSyncId, "s1");
  ASSERT_EQ(w.commands->Waiting("get_mails"), 1) << "the asked-for sync runs once, after the first";
  w.commands->AnswerMails({"s2", {Mail("m1"), Mail("m2")}});
  EXPECT_EQ(w.commands->Waiting("get_mails"), 0);
  EXPECT_EQ(w.user->mailSyncId, "s2");
  EXPECT_EQ(w.user->mails.size(), 2u);
  EXPECT_EQ(w.told, (std::vector<std::string>{"list", "list"}));

  // The same with failures: the first one starts the remembered fetch, and the second has nothing
  // left to start, so the box comes to rest.
  w.box->Sync();
  w.box->Sync();
  w.commands->Fail("get_mails");
  EXPECT_EQ(w.commands->Waiting("get_mails"), 1) << "a failed fetch also runs the one asked for";
  w.commands->Fail("get_mails");
  EXPECT_FALSE(w.box->syncing());
  EXPECT_EQ(w.user->mailSyncId, "s2") << "a failure changes nothing";
}

// A mail is pending from the moment its request is sent until the answer, and neither way of
// receiving takes a pending mail. After the answer the read mark takes over that guard.
TEST(MailBox, ADoubleTapTakesTheAttachmentsOnce) {
  BoxWorld w;
  // "m3" is already read and so is left out of the request.
  w.user->mails = {Mail("m1", {{"layout.dawn", 1}}), Mail("m2", {{"layout.tide", 2}}), Mail("m3", {}, true)};
  EXPECT_TRUE(w.box->ReceiveAll());
  EXPECT_FALSE(w.box->ReceiveAll()) << "the second tap finds every unread mail pending";
  EXPECT_FALSE(w.box->ReceiveOne("m1", true)) << "nor can the details page take a pending mail";
  ASSERT_EQ(w.commands->Waiting("read_mail"), 1);
  EXPECT_EQ(w.commands->sent[0].ids, (std::vector<std::string>{"m2", "m1"})) << "in list order, newest first";
  w.commands->AnswerRead({{"layout.dawn", 1}, {"layout.tide", 2}});
  EXPECT_EQ(Owned(*w.user, "layout.dawn"), 1);
  EXPECT_EQ(Owned(*w.user, "layout.tide"), 2);
  // The items are shown before the list is told to refresh, and one answer covers both mails.
  EXPECT_EQ(w.told, (std::vector<std::string>{"items 2", "list"}));
  EXPECT_FALSE(w.box->ReceiveAll()) << "all read now";
  EXPECT_FALSE(w.box->ReceiveOne("m1", true));
  EXPECT_EQ(w.commands->Waiting("read_mail"), 0);
}

// Covers both ends of a pending mail: a failure shows the error and frees it unread, a success
// grants it and marks it read.
TEST(MailBox, OneMailIsTakenOnceAndAFailureMarksNothingButFreesIt) {
  BoxWorld w;
  w.user->mails = {Mail("m1", {{"layout.dawn", 1}})};
  EXPECT_TRUE(w.box->ReceiveOne("m1", true));
  EXPECT_FALSE(w.box->ReceiveOne("m1", true));
  w.commands->Fail("read_mail");
  EXPECT_EQ(w.popups, (std::vector<std::string>{"system.error / system.networkErrorNoReturn"}));
  EXPECT_FALSE(w.user->mails[0].read);
  EXPECT_EQ(Owned(*w.user, "layout.dawn"), 0);
  // The second argument is false this time, so the answer tells only "one" and no items are shown.
  EXPECT_TRUE(w.box->ReceiveOne("m1", false)) << "free to try again";
  w.commands->AnswerRead({{"layout.dawn", 1}});
  EXPECT_TRUE(w.user->mails[0].read);
  EXPECT_EQ(w.told, (std::vector<std::string>{"one"})) << "taken by opening: no popup";
}

// The read request is sent for one list and answered when another is in its place. The mark has to
// find its mail by id, because the entry it was sent for has been replaced.
TEST(MailBox, AMarkLandsOnTheMailOfTheListThatASyncBroughtMeanwhile) {
  BoxWorld w;
  w.user->mails = {Mail("m1", {{"layout.dawn", 1}})};
  ASSERT_TRUE(w.box->ReceiveAll());
  w.box->Sync();
  // This list still has "m1" unread, as the server has not yet answered the read request.
  w.commands->AnswerMails({"s9", {Mail("m1", {{"layout.dawn", 1}}), Mail("m2")}});
  w.commands->AnswerRead({{"layout.dawn", 1}});
  ASSERT_EQ(w.user->mails.size(), 2u);
  for (const MailInfo& mail : w.user->mails) EXPECT_EQ(mail.read, mail.mailId == "m1") << mail.mailId;
}

// Read mails stay in the list until the server confirms. A pending deletion blocks a second one,
// and a failure lifts that block.
TEST(MailBox, RemoveReadDeletesOnlyOnTheServersYes) {
  BoxWorld w;
  w.user->mails = {Mail("m1", {}, true), Mail("m2"), Mail("m3", {}, true)};
  EXPECT_TRUE(w.box->RemoveRead());
  EXPECT_FALSE(w.box->RemoveRead()) << "a double tap sends one deletion";
  ASSERT_EQ(w.commands->Waiting("delete_mail"), 1);
  // The ids go out in the order of the stored list, unlike those of ReceiveAll above, which run
  // from the newest.
  EXPECT_EQ(w.commands->sent[0].ids, (std::vector<std::string>{"m1", "m3"}));
  w.commands->Fail("delete_mail");
  EXPECT_EQ(w.popups.size(), 1u);
  ASSERT_NE(w.box->GetMails(), nullptr);
  EXPECT_EQ(w.box->GetMails()->size(), 3u) << "a refused or failed deletion leaves the mails";
  EXPECT_TRUE(w.box->RemoveRead());
  w.commands->AnswerDelete();
  ASSERT_EQ(w.box->GetMails()->size(), 1u);
  EXPECT_EQ(w.box->GetMails()->front().mailId, "m2");
  // Just one refresh for the whole test: the failed deletion told the panel nothing.
  EXPECT_EQ(w.told, (std::vector<std::string>{"list"}));
}

// The panel may close while its request is still open. The waiting callbacks then own the box, so
// the grant and the read mark still reach the user.
TEST(MailBox, AGrantUnderWayStillLandsWhenThePanelHasGone) {
  BoxWorld w;
  w.user->mails = {Mail("m1", {{"layout.dawn", 1}})};
  ASSERT_TRUE(w.box->ReceiveAll());
  // Emptied first, as a closed panel leaves no one to tell. The answer has to work without any
  // event handler.
  w.box->events = {};
  // A weak pointer watches the box without keeping it alive, which a second shared one would do.
  std::weak_ptr<MailBox> weak = w.box;
  w.box.reset();
  EXPECT_FALSE(weak.expired()) << "the request keeps the box";
  w.commands->AnswerRead({{"layout.dawn", 1}});
  EXPECT_EQ(Owned(*w.user, "layout.dawn"), 1);
  EXPECT_TRUE(w.user->mails[0].read);
  w.commands->sent.clear();
  // With the request answered and nothing left in `sent`, no owner remains and the box is
  // destroyed.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace qylvane
