// The coin-to-dot exchange of a logged-in player against the running local game server: one coin
// becomes 500 dots on both sides, a refusal for lack of coins says so, a lost server offers to try
// again, and trying again after a lost answer never buys twice.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "online/payment/buy_dots_control.h"
#include "online/payment/buy_dots_window_control.h"
#include "online/payment/buy_dots_window_template.h"
#include "online/payment/payment_service.h"
#include "online/session/account_control.h"
#include "tests/online/session/live_session_test.h"
#include "tests/online/support/dev_server_proxy.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

class BuyDotsLiveTest : public testing::LiveSessionTest {
 protected:
  BuyDotsLiveTest() {
    MultiLanguageService::LoadText(
        "purchase.buyDotsTitle=Buy dots\npurchase.buyDotsText=Exchange coins for dots?\n"
        "purchase.moneyNotEnoughTitle=Not enough\npurchase.moneyNotEnoughText=You do not have enough.\n"
        "system.error=Error\nsystem.networkErrorRetry=Could not reach the server. Try again?\n");
    BuyDotsWindowTemplate::Register(*WindowCanvasControl::Instance());
    control = &world.Create("Exchange button").AddComponent<BuyDotsControl>();
    world.Step();
  }

  // Logs in and gives the player these balances on the server and here.
  void LogInWith(int dots, int coins) {
    LogIn();
    server.SetBalances(account->user->_id, dots, coins);
    Refresh();
    ASSERT_EQ(PaymentService::Dots(), dots);
    ASSERT_EQ(PaymentService::Coin(), coins);
  }

  // The balances as the server now has them.
  void Refresh() {
    bool heard = false;
    PaymentService::AddOnBalanceUpdatedListener(this, "Heard", [&] { heard = true; });
    AccountControl::FetchUserInfo();
    Await([&] { return heard; }, "the refresh");
    PaymentService::RemoveOnBalanceUpdatedListener(this, "Heard");
  }

  BuyDotsWindowControl* Open() {
    control->Exchange();
    world.Step();
    return dynamic_cast<BuyDotsWindowControl*>(WindowStack::Current().Top());
  }

  // Confirms the top window and waits for the purchase's end (the locks given back).
  void ConfirmAndWait(WindowControl& window) {
    window.Submit(1);
    EXPECT_TRUE(Locked());
    Await([] { return !Locked(); }, "the purchase");
    world.Step();
  }

  // Points the game's requests at another origin (a proxy, or the server after a restart).
  void UseServerAt(const std::string& url) {
    DesktopSDK::Settings sdk;
    sdk.serverUrl = url;
    sdk.token = server.ClientConfig().token;
    DesktopSDK::Install(sdk);
  }

  static bool Locked() { return TouchBlocker::animLock().Locked() || BottomBar::BackLock().Locked(); }
  static WindowControl* Top() { return WindowStack::Current().Top(); }
  void Close(WindowControl& window, int32_t result) {
    window.Submit(result);
    world.StepFor(0.5);
  }

  BuyDotsControl* control = nullptr;
};

TEST_F(BuyDotsLiveTest, OneCoinBecomesFiveHundredDotsHereAndOnTheServer) {
  LogInWith(10, 3);
  BuyDotsWindowControl* window = Open();
  ASSERT_TRUE(window);
  // Cancelled first: nothing reaches the server.
  Close(*window, 0);
  EXPECT_FALSE(Locked());
  EXPECT_NE(server.LastRequest().path, "/game/purchase");

  window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->dotsAfterText->text(), "510");
  EXPECT_EQ(window->coinAfterText->text(), "2");
  ConfirmAndWait(*window);
  EXPECT_EQ(server.LastRequest().path, "/game/purchase");
  EXPECT_EQ(PaymentService::Dots(), 510);
  EXPECT_EQ(PaymentService::Coin(), 2);
  world.StepFor(0.5);
  EXPECT_EQ(Top(), nullptr) << "a success shows nothing more";

  PaymentService::WriteDots(0);
  PaymentService::WriteCoin(0);
  Refresh();
  EXPECT_EQ(PaymentService::Dots(), 510);
  EXPECT_EQ(PaymentService::Coin(), 2);
}

TEST_F(BuyDotsLiveTest, TheServerRefusingForLackOfCoinsSaysSoAndKeepsTheBalances) {
  LogInWith(7, 1);
  // Spent elsewhere meanwhile: this client still believes in its coin.
  server.SetBalances(account->user->_id, 7, 0);
  BuyDotsWindowControl* window = Open();
  ASSERT_TRUE(window);
  ConfirmAndWait(*window);
  EXPECT_EQ(server.LastRequest().path, "/game/purchase");
  ASSERT_NE(Top(), nullptr);
  EXPECT_EQ(Top()->titleText->text(), "Not enough");
  EXPECT_EQ(PaymentService::Dots(), 7);
  EXPECT_EQ(PaymentService::Coin(), 1);
}

TEST_F(BuyDotsLiveTest, ALostServerOffersToTryAgainAndTryingTakesTheLocksAgain) {
  LogInWith(0, 2);
  server.Stop();
  BuyDotsWindowControl* window = Open();
  ASSERT_TRUE(window);
  ConfirmAndWait(*window);
  WindowControl* retry = Top();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->tipTextText->text(), "Could not reach the server. Try again?");

  ConfirmAndWait(*retry);
  // The first offer is answered; a new one stands for the second failure.
  ASSERT_NE(Top(), nullptr);
  EXPECT_FALSE(Top()->Submitted());
  EXPECT_EQ(Top()->tipTextText->text(), "Could not reach the server. Try again?");
  EXPECT_EQ(PaymentService::Coin(), 2);

  // The server is back: trying again makes the exchange, once, here and there.
  const std::string before = server.Url();
  server.Restart();
  if (server.Url() != before) UseServerAt(server.Url());
  ConfirmAndWait(*Top());
  EXPECT_EQ(Top(), nullptr) << "a success shows nothing more";
  EXPECT_FALSE(Locked());
  EXPECT_EQ(PaymentService::Coin(), 1);
  EXPECT_EQ(PaymentService::Dots(), 500);
  // A new login reads the server's own record.
  if (server.Url() != before) UseServerAt(server.Url());
  LogIn();
  EXPECT_EQ(PaymentService::Coin(), 1);
  EXPECT_EQ(PaymentService::Dots(), 500);
}

// The answer is lost after the server made the exchange (the request times out). Before anything is
// offered the balances are fetched, so the player sees the exchange made; trying again sends the same
// order, which the server does not apply a second time.
TEST_F(BuyDotsLiveTest, TryingAgainAfterATimeOutNeverBuysTwice) {
  std::atomic<int> purchases = 0;
  testing::DevServerProxy proxy(server);
  proxy.HoldAnswers([&purchases](const std::string& path) { return path == "/game/purchase" && ++purchases == 1; });
  UseServerAt(proxy.Url());
  LogInWith(10, 3);
  int heard = 0;
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Heard", [&] { ++heard; });

  BuyDotsWindowControl* window = Open();
  ASSERT_TRUE(window);
  window->Submit(1);
  Await([&] { return Top() != nullptr && Top() != window && !Locked(); }, "the time-out");
  world.Step();
  WindowControl* retry = Top();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->tipTextText->text(), "Could not reach the server. Try again?");
  // Fetched before the offer: the exchange the server made shows.
  EXPECT_EQ(PaymentService::Coin(), 2);
  EXPECT_EQ(PaymentService::Dots(), 510);
  EXPECT_EQ(heard, 1);

  ConfirmAndWait(*retry);
  EXPECT_EQ(Top(), nullptr) << "a success shows nothing more";
  EXPECT_EQ(PaymentService::Coin(), 2);
  EXPECT_EQ(PaymentService::Dots(), 510);
  const std::vector<std::string> bodies = proxy.Bodies("/game/purchase");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(bodies[0]), nlohmann::json::parse(bodies[1]));
  EXPECT_TRUE(nlohmann::json::parse(bodies[0]).contains("orderId"));
  PaymentService::WriteDots(0);
  PaymentService::WriteCoin(0);
  Refresh();
  EXPECT_EQ(PaymentService::Coin(), 2);
  EXPECT_EQ(PaymentService::Dots(), 510);

  // A new exchange is a new order.
  window = Open();
  ASSERT_TRUE(window);
  ConfirmAndWait(*window);
  EXPECT_EQ(PaymentService::Coin(), 1);
  EXPECT_EQ(PaymentService::Dots(), 1010);
  const std::vector<std::string> all = proxy.Bodies("/game/purchase");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NE(nlohmann::json::parse(all[2])["orderId"], nlohmann::json::parse(all[0])["orderId"]);
  PaymentService::RemoveOnBalanceUpdatedListener(&heard, "Heard");
}

}  // namespace
}  // namespace qylvane
