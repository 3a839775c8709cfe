// The mail panel tapped by path: opening it, the rows and counts, a notice read by opening it, a gift
// taken with the details page's button, receive all and remove read, the back key, and the sync asked
// for before the panel existed.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "online/neighbours/mail_sync.h"
#include "tests/cards/mail/mail_world.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::MailWorld;

// MakePanel has already shown the button, so the test first hides it. Each change of status is
// followed by 0.3 seconds of steps, which brings the group's alpha to its end value before it is
// read.
TEST(MailPanel, TheMailButtonShowsAndHidesWithTheMenuAndTakesTapsOnlyWhenShown) {
  MailWorld w;
  MailControl& panel = w.MakePanel();
  MailButtonControl* button = MailButtonControl::Instance();
  ASSERT_TRUE(button);
  MailButtonControl::SetButtonStatus(false);
  w.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(button->group->alpha(), 0);
  // The driver reports this tap as made even though the button is hidden, so only the panel's
  // state tells whether the button took it.
  ASSERT_TRUE(w.Tap("MailButton"));
  EXPECT_FALSE(MailWorld::Shown("Panel/Panel")) << "a hidden button takes no tap";
  MailButtonControl::SetButtonStatus(true);
  // The repeated call checks that asking for the status the button already has still leaves it
  // shown at full alpha.
  MailButtonControl::SetButtonStatus(true);
  w.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(button->group->alpha(), 1);
  ASSERT_TRUE(w.Tap("MailButton"));
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel"));
  EXPECT_EQ(panel.hintDotState(), 0);
}

TEST(MailPanel, AnEmptyMailboxShowsTheHintZeroCountsAndNoDot) {
  MailWorld w;
  MailControl& panel = w.MakePanel();
  ASSERT_TRUE(w.Tap("MailButton"));
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel/Empty"));
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/Unread"), "Unread: 0");
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/Capacity"), "Mails: 0");
  EXPECT_FALSE(panel.receiveAllButton->interactable());
  EXPECT_FALSE(panel.removeReadButton->interactable());
  EXPECT_EQ(panel.hintDotState(), 0);
}

TEST(MailPanel, ANoticeIsReadByOpeningAndAGiftByItsButton) {
  MailWorld w;
  // Both mails start unread and expire at the fixture's fixed time. Only g1 carries an attachment,
  // which is what makes it a gift and n1 a notice.
  w.user->mails = {MailWorld::Mail("n1", "Welcome", "2026-12-26 10:00:00"),
                   MailWorld::Mail("g1", "A gift", "2026-12-27 08:00:00", {{"layout.tide", 1}})};
  MailControl& panel = w.MakePanel();
  EXPECT_EQ(panel.hintDotState(), 1);
  ASSERT_TRUE(w.Tap("MailButton"));
  ASSERT_EQ(panel.mailItems().size(), 2u);
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/List/Content/Row0/Title"), "A gift") << "newest first";
  // From the world's 09:00 on 27 December to the fixture's expiry at 09:00 on 3 January is 7 whole
  // days, and the rule adds one: 8.
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/List/Content/Row0/Remain"), "8 days left");
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/List/Content/Row1/Date"), "2026-12-26");
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel/List/Content/Row1/Notice"));
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel/List/Content/Row0/Gift"));
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/Unread"), "Unread: 2");

  ASSERT_TRUE(w.Tap("Panel/Panel/List/Content/Row1"));
  EXPECT_TRUE(MailWorld::Shown("Panel/Details/Panel"));
  EXPECT_FALSE(MailWorld::Shown("Panel/Details/Panel/Receive")) << "a notice has nothing to receive";
  ASSERT_EQ(w.commands->Waiting("read_mail"), 1) << "opening the notice reads it";
  // The answer to a notice brings no items; it only lets the mail count as read, so unread drops
  // from 2 to 1.
  w.commands->AnswerRead({});
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/Unread"), "Unread: 1");
  // BackKey goes straight to the driver, and unlike MailWorld::Tap it is not followed by a step,
  // so the test steps the world itself.
  w.ui.BackKey();
  w.world.Step();
  EXPECT_FALSE(MailWorld::Shown("Panel/Details")) << "the back key closes the page first";
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel"));

  ASSERT_TRUE(w.Tap("Panel/Panel/List/Content/Row0"));
  EXPECT_EQ(w.commands->Waiting("read_mail"), 0) << "a gift waits for its button";
  ASSERT_TRUE(MailWorld::Shown("Panel/Details/Panel/Receive"));
  ASSERT_TRUE(w.Tap("Panel/Details/Panel/Receive"));
  // The second tap comes while the first request is still unanswered, the moment when a gift could
  // be asked for twice.
  ASSERT_TRUE(w.Tap("Panel/Details/Panel/Receive")) << "a double tap";
  ASSERT_EQ(w.commands->Waiting("read_mail"), 1) << "asks once";
  w.commands->AnswerRead({{"layout.tide", 1}});
  w.world.Step();
  EXPECT_FALSE(MailWorld::Shown("Panel/Details/Panel/Receive"));
  EXPECT_TRUE(panel.getItemDispControl->Shown()) << "the items popup";
  EXPECT_EQ(panel.hintDotState(), 0);
  int owned = 0;
  // Amounts are summed over all entries with this id, so a gift granted twice would show as 2
  // whether it was merged into one entry or added as another.
  for (const OwnedItemInfo& item : w.user->getItems) owned += item.itemAssetId == "layout.tide" ? item.amount : 0;
  EXPECT_EQ(owned, 1);
}

TEST(MailPanel, ReceiveAllThenRemoveReadEmptyTheBox) {
  MailWorld w;
  // Two unread gifts and one mail already read: the read one is why remove read is enabled before
  // anything has been received.
  w.user->mails = {MailWorld::Mail("a", "One", "2026-12-25 10:00:00", {{"dot", 50}}),
                   MailWorld::Mail("b", "Two", "2026-12-26 10:00:00", {{"coin", 2}}),
                   MailWorld::Mail("c", "Old", "2026-12-20 10:00:00", {}, true)};
  MailControl& panel = w.MakePanel();
  ASSERT_TRUE(w.Tap("MailButton"));
  EXPECT_TRUE(panel.removeReadButton->interactable());
  ASSERT_TRUE(w.Tap("Panel/Panel/ReceiveAll"));
  ASSERT_TRUE(w.Tap("Panel/Panel/ReceiveAll"));
  ASSERT_EQ(w.commands->Waiting("read_mail"), 1);
  // The balance is taken just before the answer, so the check measures the 50 dots this answer
  // adds and not a fixed total.
  const int dots = PaymentService::Dots();
  w.commands->AnswerRead({{"coin", 2}, {"dot", 50}});
  w.world.Step();
  EXPECT_EQ(PaymentService::Dots(), dots + 50);
  EXPECT_FALSE(panel.receiveAllButton->interactable());
  ASSERT_TRUE(panel.getItemDispControl->Shown());
  w.world.StepFor(2);
  // The items popup is closed before the test goes on to the panel's own remove read button.
  ASSERT_TRUE(w.Tap("Popup.GetItemDisp/Backdrop"));
  w.world.StepFor(0.5);
  EXPECT_FALSE(panel.getItemDispControl->Shown());
  ASSERT_TRUE(w.Tap("Panel/Panel/RemoveRead"));
  ASSERT_EQ(w.commands->Waiting("delete_mail"), 1);
  // Receive all turned a and b into read mails, and c was read from the start, so one request
  // carries all three ids.
  EXPECT_EQ(w.commands->sent.back().ids.size(), 3u);
  w.commands->AnswerDelete();
  w.world.Step();
  EXPECT_TRUE(MailWorld::Shown("Panel/Panel/Empty"));
  EXPECT_EQ(MailWorld::TextAt("Panel/Panel/Capacity"), "Mails: 0");
  w.ui.BackKey();
  w.world.Step();
  EXPECT_FALSE(MailWorld::Shown("Panel/Panel"));
}

TEST(MailPanel, ASyncAskedForBeforeThePanelRunsWhenItStartsAndTheInstanceGoesWithIt) {
  MailWorld w;
  // No panel exists yet, so this request has nothing to run on. It has to be remembered until a
  // panel starts, which is what the waiting get_mails below shows.
  MailSync::Sync();
  EXPECT_EQ(MailControl::Instance(), nullptr);
  MailControl& panel = w.MakePanel();
  EXPECT_EQ(MailControl::Instance(), &panel);
  ASSERT_EQ(w.commands->Waiting("get_mails"), 1) << "caught up at the panel's start";
  w.commands->AnswerMails({"s1", {MailWorld::Mail("m1", "Hello", "2026-12-27 08:00:00")}});
  EXPECT_EQ(MailControl::SyncId(), "s1");
  EXPECT_EQ(panel.hintDotState(), 1);
  // The first get_mails was answered above, so the one waiting now is a new request sent through
  // the live panel. It is left unanswered on purpose for the end of the test.
  MailSync::Sync();
  EXPECT_EQ(w.commands->Waiting("get_mails"), 1) << "the installed sync reaches the live panel";
  // The instance is checked only after a step has followed Destroy.
  engine::Destroy(&panel.gameObject());
  w.world.Step();
  EXPECT_EQ(MailControl::Instance(), nullptr);
  // This answers the request sent before the panel was destroyed. Its handling must not depend on
  // the panel: the new sync id has to reach the user's record with no instance left.
  w.commands->AnswerMails({"s2", {}});
  EXPECT_EQ(w.user->mailSyncId, "s2") << "the answer still lands in the record";
}

}  // namespace
}  // namespace qylvane
