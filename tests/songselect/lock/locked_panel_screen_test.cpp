// The locked-song panel driven by a scripted finger: the price and balances or the hint, the fast
// not-enough refusal, a hold let go early and counted back, a hold that runs out of money, a resumed
// hold, a refused purchase with its popup, and a purchase made elsewhere closing the panel. Every
// hold holds exactly one touch-block and back-lock pair, given back at its end.
#include <gtest/gtest.h>

#include "core/text/multi_language_service.h"
#include "tests/songselect/lock/locked_panel_world.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::LockedPanelWorld;

TEST(LockedPanel, ShowsThePriceAndTheBalancesOrTheHint) {
  {
    LockedPanelWorld p;
    UnlockSongInfoControl* panel = p.Open();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(testing::LevelSelectWorld::Shown("LockedPanel"));
    EXPECT_EQ(p.Text(panel->musicName), "Emberline");
    EXPECT_EQ(p.Text(panel->price), "100");
    EXPECT_EQ(p.Text(panel->dotsText), "500");
    EXPECT_EQ(p.Text(panel->purchaseButtonText), MultiLanguageService::GetLocaleText("purchase.unlock"));
    EXPECT_TRUE(panel->dotBar->activeSelf());
    EXPECT_FALSE(panel->coinBar->activeSelf());
    EXPECT_FALSE(panel->unlockHintText->gameObject().activeSelf());
    EXPECT_NE(p.Text(panel->songLength), "...") << "the preview's length";
    // Opening the panel takes no lock; only a press does.
    EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
  }
  // The first world ended with its block, so the two never exist together. The pre-task 10005 is
  // not owned here, and the hint takes the place of both the price and the button.
  LockedPanelWorld p({100, 500, "10005"});
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->purchaseButtonCollider->activeSelf());
  EXPECT_FALSE(panel->price->gameObject().activeSelf());
  EXPECT_EQ(p.Text(panel->unlockHintText), MultiLanguageService::GetLocaleText("levelSelect.unlockHint.first20"));
}

TEST(LockedPanel, TooLittleForTheFirstShareFailsFast) {
  LockedPanelWorld p({100, 13, ""});
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  EXPECT_TRUE(panel->purchasing());
  // Even a refusal without any counting takes the pair, and has to give it back once the message
  // has run its course.
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(1, 1));
  EXPECT_EQ(p.Text(panel->purchaseButtonText), MultiLanguageService::GetLocaleText("levelSelect.notEnough"));
  p.Release();
  p.w.world.StepFor(0.8);
  EXPECT_FALSE(panel->purchasing());
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
  EXPECT_EQ(p.Text(panel->price), "100");
  EXPECT_EQ(PaymentService::Dots(), 13);
  // The button's own text returns later than the locks are released, so it needs this further
  // wait.
  p.w.world.StepFor(1.5);
  EXPECT_EQ(p.Text(panel->purchaseButtonText), MultiLanguageService::GetLocaleText("purchase.unlock"));
}

TEST(LockedPanel, AnEarlyReleaseCountsBackUnderOnePair) {
  LockedPanelWorld p;
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  p.Release();
  // Let go at once: the hold goes on for a quarter second.
  p.w.world.StepFor(0.2);
  EXPECT_EQ(panel->hold().phase(), PurchaseHold::Phase::Holding);
  p.w.world.StepFor(0.1);
  EXPECT_EQ(panel->hold().phase(), PurchaseHold::Phase::Reverting);
  // The price went on counting after the finger had left, so there is something to count back.
  EXPECT_LT(std::stoi(p.Text(panel->price)), 100);
  // The revert runs under the pair taken by the press; neither a second pair nor an early release
  // is allowed.
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(1, 1));
  p.w.world.StepFor(1.0);
  EXPECT_FALSE(panel->purchasing());
  EXPECT_EQ(p.Text(panel->price), "100");
  EXPECT_EQ(p.Text(panel->dotsText), "500");
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
}

TEST(LockedPanel, APressDuringTheRevertResumesTheHold) {
  LockedPanelWorld p;
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  // Long enough to be past the grace, yet short of a finished purchase, so the release cancels
  // within the next step.
  p.w.world.StepFor(0.8);
  p.Release();
  p.w.world.Step();
  ASSERT_EQ(panel->hold().phase(), PurchaseHold::Phase::Reverting);
  const float fill = panel->hold().fill();
  p.Press();
  EXPECT_EQ(panel->hold().phase(), PurchaseHold::Phase::Holding);
  // The bar may fall a little more before the press takes hold, hence the fifth of slack.
  EXPECT_GE(panel->hold().fill(), fill * 0.8f) << "from the bar's fill, not from 0";
  // Resuming keeps the pair already held; taking another would leave one behind at the end.
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(1, 1));
  p.Release();
  p.w.world.StepFor(1.5);
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
}

TEST(LockedPanel, RunningOutOfMoneyShowsNotEnoughAndCountsBack) {
  LockedPanelWorld p({100, 14, ""});
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  // The finger stays down until the shown balance is used up: 14 dots counted off a price of 100
  // leave 86.
  ASSERT_TRUE(p.w.world.StepUntil([&] { return p.Text(panel->dotsText) == "0"; }, 600));
  EXPECT_EQ(p.Text(panel->price), "86");
  p.w.world.StepFor(0.8);
  EXPECT_EQ(p.Text(panel->purchaseButtonText), MultiLanguageService::GetLocaleText("levelSelect.notEnough"));
  p.Release();
  p.w.world.StepFor(1.0);
  EXPECT_FALSE(panel->purchasing());
  EXPECT_EQ(p.Text(panel->dotsText), "14");
  // The counting touches only the shown numbers; the real balance is still 14 when the panel has
  // counted back.
  EXPECT_EQ(PaymentService::Dots(), 14);
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
}

TEST(LockedPanel, ARefusedPurchaseRevertsWithItsPopup) {
  // Offline the purchase gets no answer: the failure popup, the counts back, the lock stays.
  LockedPanelWorld p;
  UnlockSongInfoControl* panel = p.Open();
  ASSERT_TRUE(panel);
  p.Press();
  // The hold has to run to its end and the purchase then has to fail before the popup appears, so
  // the wait is generous.
  ASSERT_TRUE(p.w.world.StepUntil([] { return WindowStack::Current().HasActiveWindow(); }, 1200));
  WindowControl* popup = WindowStack::Current().Top();
  ASSERT_TRUE(popup);
  EXPECT_EQ(p.Text(popup->titleText), MultiLanguageService::GetLocaleText("purchase.failedTitle"));
  p.Release();
  popup->Submit(1);
  p.w.world.StepFor(1.0);
  EXPECT_FALSE(panel->purchasing());
  // The lock must survive a failed purchase, so that the song can be tried again.
  EXPECT_TRUE(panel->lock());
  EXPECT_EQ(p.Text(panel->price), "100");
  EXPECT_EQ(LockedPanelWorld::Locks(), std::make_pair(0, 0));
}

TEST(LockedPanel, APurchaseMadeElsewhereClosesThePanel) {
  LockedPanelWorld p;
  ASSERT_TRUE(p.Open());
  // Marks the product as owned without any press on the panel, which has to notice this by itself.
  PaymentService::SetOwnedProductCount(LockedPanelWorld::kProduct, 1);
  p.w.world.StepFor(1.0);
  EXPECT_FALSE(testing::LevelSelectWorld::Shown("LockedPanel"));
  // Closing this way must not lead on to the song's details.
  EXPECT_FALSE(p.screen->songDetailOpened);
}

}  // namespace
}  // namespace qylvane
