// A mod bought from the mods panel against the running local game server: the confirmation offers the
// shop's one price, confirming charges exactly that, the button unlocks and the mod can then be
// switched on; a player short of dots is refused and keeps the mod locked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save/chosen_mods.h"
#include "core/save/save_management.h"
#include "engine/core/templates.h"
#include "engine/testing/widget_driver.h"
#include "online/payment/payment_service.h"
#include "songselect/mods/mods_control.h"
#include "songselect/mods/mods_template.h"
#include "tests/online/session/live_session_test.h"
#include "tests/songselect/live_helpers.h"
#include "ui/kit/node.h"
#include "ui/popups/spend_money_window_control.h"

namespace qylvane {
namespace {

class ModsLiveTest : public testing::LiveSessionTest {
 protected:
  // The server's balance and the one the client believes in (they differ when the server has moved on).
  void Open(int dots, int believed) {
    LogIn();
    server.SetBalances(account->user->_id, dots, 0);
    PaymentService::WriteDots(believed);
    ModsTemplate::Register();
    engine::GameObject& screen = world.Create("ModsScreen");
    kit::Node root(screen);
    root.ScreenCanvas(kit::SortingLayer::Screen);
    engine::GameObject* object = engine::Instantiate(ModsTemplate::kPanelKey, &screen);
    ASSERT_TRUE(object);
    kit::Node(*object).Place(kit::TopLeft({60, -300}, {600, 120}));
    world.Step();
    panel = object->GetComponent<ModsControl>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->Shown()) << "a new player owns the panel's product";
    ASSERT_TRUE(panel->demoModButton->isLocked);
    ASSERT_TRUE(Tap("ModsScreen/ModsPanel/Panel"));
    world.StepFor(0.3);
  }
  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(path);
    world.Step();
    return tapped;
  }
  SpendMoneyWindowControl* SpendWindow() {
    engine::GameObject* popup = engine::testing::WidgetDriver::Find("Popup.SpendMoney");
    return popup && popup->activeInHierarchy() ? popup->GetComponent<SpendMoneyWindowControl>() : nullptr;
  }
  int ServerDots() {
    return testing::ServerDots([this](const std::function<bool()>& done, const char* what) { Await(done, what); });
  }

  engine::testing::WidgetDriver ui{world};
  ModsControl* panel = nullptr;
};

TEST_F(ModsLiveTest, ALockedModIsBoughtAtTheShownPriceAndThenSwitchedOn) {
  Open(500, 500);
  ASSERT_TRUE(Tap("ModsScreen/ModsPanel/Panel/Buttons/AutoPlay/Face"));
  SpendMoneyWindowControl* window = SpendWindow();
  ASSERT_TRUE(window);
  const int shown = window->count;
  EXPECT_EQ(shown, PaymentService::PriceToShow(*PaymentService::GetProductInfoById(7)).amount());
  EXPECT_GT(shown, 0);
  ASSERT_TRUE(Tap("Popup.SpendMoney/Panel/Buttons/Confirm"));
  Await([this] { return !panel->demoModButton->isLocked || !panel->demoModButton->onUnlockPopup(); }, "purchase");
  ASSERT_FALSE(panel->demoModButton->isLocked);
  EXPECT_TRUE(PaymentService::OwnedProduct(7));
  EXPECT_EQ(PaymentService::Dots(), 500 - shown);
  EXPECT_EQ(ServerDots(), 500 - shown) << "the shown price is the price charged";
  EXPECT_FALSE(ChosenMods::AutoPlay()) << "bought, still off";
  world.StepFor(0.5);
  ASSERT_FALSE(SpendWindow()) << "the confirmation has closed";

  ASSERT_TRUE(Tap("ModsScreen/ModsPanel/Panel/Buttons/AutoPlay/Face"));
  EXPECT_FALSE(SpendWindow());
  EXPECT_TRUE(ChosenMods::AutoPlay());
  EXPECT_TRUE(SaveManagement::Current().LoadBool(SaveManagement::ModsKey("AutoPlay", account->user->_id), false));
}

TEST_F(ModsLiveTest, APlayerShortOfDotsCannotConfirmAndAPurchaseTheServerRefusesLeavesTheModLocked) {
  Open(100, 500);
  // The client believes in 500 dots: the confirmation lets the player confirm, the server refuses.
  ASSERT_TRUE(Tap("ModsScreen/ModsPanel/Panel/Buttons/Mirror/Face"));
  ASSERT_TRUE(SpendWindow());
  ASSERT_TRUE(Tap("Popup.SpendMoney/Panel/Buttons/Confirm"));
  Await([this] { return !panel->mirrorModButton->onUnlockPopup(); }, "the refused purchase");
  EXPECT_TRUE(panel->mirrorModButton->isLocked);
  EXPECT_FALSE(PaymentService::OwnedProduct(2));
  EXPECT_EQ(ServerDots(), 100);

  // Now short of dots on both sides: the confirmation cannot be confirmed, only cancelled.
  PaymentService::SetDots(100);
  ASSERT_TRUE(Tap("ModsScreen/ModsPanel/Panel/Buttons/Mirror/Face"));
  ASSERT_TRUE(SpendWindow());
  ASSERT_TRUE(Tap("Popup.SpendMoney/Panel/Buttons/Confirm"));
  world.StepFor(0.5);
  EXPECT_TRUE(SpendWindow()) << "confirm does nothing while the balance is short";
  EXPECT_TRUE(panel->mirrorModButton->onUnlockPopup());
  ASSERT_TRUE(Tap("Popup.SpendMoney/Panel/Buttons/Cancel"));
  world.StepFor(0.5);
  EXPECT_FALSE(panel->mirrorModButton->onUnlockPopup()) << "the re-arm loop ends";
  EXPECT_TRUE(panel->mirrorModButton->isLocked);
  EXPECT_EQ(ServerDots(), 100);
}

}  // namespace
}  // namespace qylvane
