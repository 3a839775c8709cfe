// The spend-money window of the UI framework shows the payment service's balances once the session
// has installed its services, and follows every change of them while it is open.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "online/session/ui_game_services_installer.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/popups/spend_money_window_control.h"

namespace qylvane {
namespace {

TEST(SpendMoneyBalances, TheWindowShowsThePaymentServicesBalancesAndFollowsThem) {
  popuptest::PopupWorld p;
  auto user = std::make_shared<User>();
  user->coin = 100;
  user->dot = 900;
  SessionHooks::Current().user = [&] { return user.get(); };
  PaymentService::Init(user);
  UIGameServicesInstaller::Install();
  // Installed twice (at start and when the session wakes): still one listener.
  UIGameServicesInstaller::Install();

  std::optional<bool> answer;
  SpendMoneyWindowControl& coins =
      p.factory->PopupSpendMoneyWindow(120, true, "Song Pack", [&](bool confirm) { answer = confirm; });
  EXPECT_EQ(coins.moneyBeforeText->text(), "100");
  EXPECT_EQ(coins.moneyAfterText->text(), "-20");
  EXPECT_FALSE(coins.confirmButton->interactable());

  PaymentService::AddCoin(50);
  EXPECT_EQ(coins.moneyBeforeText->text(), "150");
  EXPECT_EQ(coins.moneyAfterText->text(), "30");
  EXPECT_TRUE(coins.confirmButton->interactable());
  p.ui.world.StepFor(0.5);
  p.TapOn(coins.gameObject(), "Panel/Buttons/Confirm");
  EXPECT_EQ(answer, true);
  p.ui.world.StepFor(0.5);

  SpendMoneyWindowControl& dots = p.factory->PopupSpendMoneyWindow(300, false, "Art", nullptr);
  EXPECT_EQ(dots.moneyBeforeText->text(), "900");
  EXPECT_EQ(dots.moneyAfterText->text(), "600");
  PaymentService::SetDots(200);
  EXPECT_EQ(dots.moneyAfterText->text(), "-100");
  EXPECT_FALSE(dots.confirmButton->interactable());
}

}  // namespace
}  // namespace qylvane
