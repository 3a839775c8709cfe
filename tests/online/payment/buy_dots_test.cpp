// The coin-to-dot exchange on a small app with the real popup windows: what the window shows, what
// cancelling leaves alone, and what the player is told when the exchange fails, against a loopback
// server that answers as the test scripts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "online/payment/buy_dots_control.h"
#include "online/payment/buy_dots_window_control.h"
#include "online/payment/buy_dots_window_template.h"
#include "online/payment/payment_service.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/session/session_hooks.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::LoopbackHttpServer;

PurchaseCosts Coins(int32_t amount) {
  PurchaseCosts cost;
  cost.type = "coin";
  cost.amount = amount;
  return cost;
}

// A logged-in user whose shop sells the exchange (good 1) at `price` coins, an exchange button's
// control, and the popups with the exchange window registered as type 3.
struct ExchangeWorld {
  explicit ExchangeWorld(int32_t dots, int32_t coins, std::vector<QylvaneProductInfo> goods = {Exchange(1)}) {
    MultiLanguageService::LoadText(
        "purchase.buyDotsTitle=Buy dots\npurchase.buyDotsText=Exchange coins for dots?\n"
        "purchase.moneyNotEnoughTitle=Not enough\npurchase.moneyNotEnoughText=You do not have enough.\n"
        "system.error=Error\nsystem.networkErrorRetry=Could not reach the server. Try again?\n"
        "system.networkError=Network error\nsystem.networkErrorNoReturn=Please try again later.\n"
        "system.serverMaintenanceTitle=Maintenance\nsystem.serverMaintenanceText=Come back later.\n");
    BuyDotsWindowTemplate::Register(*p.factory);
    user->_id = "u-1";
    user->dot = dots;
    user->coin = coins;
    QylvaneProductEvent group;
    group.eventId = 1;
    group.goods = std::move(goods);
    user->getProducts = {group};
    SessionHooks::Current().user = [this] { return user.get(); };
    PaymentService::Init(user);
    control = &engine::World::Current().Create("Exchange button").AddComponent<BuyDotsControl>();
    p.ui.Step();
  }

  static QylvaneProductInfo Exchange(int32_t price) {
    QylvaneProductInfo good;
    good.id = 1;
    good.costs = {Coins(price)};
    good.onSalePercent = 1;
    good.getLimit = -1;
    return good;
  }

  // Opens the exchange window and lets it start.
  BuyDotsWindowControl& Open() {
    control->Exchange();
    p.ui.Step();
    auto* window = dynamic_cast<BuyDotsWindowControl*>(WindowStack::Current().Top());
    EXPECT_TRUE(window);
    return *window;
  }

  // Sends the game's requests to the scripted server, as a logged-in desktop.
  void UseServer(const LoopbackHttpServer& server) {
    p.ui.world.runtime().Get<engine::HttpClient>();
    MyRequest::Configure(GameServerSettings{});
    DesktopSDK::Settings sdk;
    sdk.serverUrl = server.Url("");
    sdk.token = "t";
    DesktopSDK::Install(sdk);
  }

  WindowControl* Top() { return WindowStack::Current().Top(); }
  static bool Locked() { return TouchBlocker::animLock().Locked() || BottomBar::BackLock().Locked(); }

  popuptest::PopupWorld p;
  std::shared_ptr<User> user = std::make_shared<User>();
  BuyDotsControl* control = nullptr;
};

struct Shown {
  std::string dotsBefore, dotsAfter, coinBefore, coinAfter;
  bool operator==(const Shown&) const = default;
};

Shown Numbers(const BuyDotsWindowControl& w) {
  return {w.dotsBeforeText->text(), w.dotsAfterText->text(), w.coinBeforeText->text(), w.coinAfterText->text()};
}

TEST(BuyDotsWindow, ShowsOneExchangeAndIsClosedWithoutACoin) {
  struct Case {
    int32_t dots, coins;
    Shown shown;
    bool confirmable;
  };
  const Case cases[] = {
      {120, 3, {"120", "620", "3", "2"}, true},
      {0, 1, {"0", "500", "1", "0"}, true},
      {40, 0, {"40", "540", "0", "-1"}, false},
  };
  for (const Case& c : cases) {
    ExchangeWorld w(c.dots, c.coins);
    BuyDotsWindowControl& window = w.Open();
    EXPECT_EQ(window.titleText->text(), "Buy dots");
    EXPECT_EQ(Numbers(window), c.shown) << c.coins;
    EXPECT_EQ(window.confirmButton->interactable(), c.confirmable) << c.coins;
    const engine::Color expected = c.confirmable ? window.coinBeforeText->color() : window.notEnoughColor;
    EXPECT_EQ(window.coinAfterText->color(), expected) << c.coins;
    EXPECT_NE(window.notEnoughColor, window.coinBeforeText->color());
  }
}

TEST(BuyDotsWindow, FollowsBalanceChangesWhileOpen) {
  ExchangeWorld w(10, 0);
  BuyDotsWindowControl& window = w.Open();
  ASSERT_FALSE(window.confirmButton->interactable());
  PaymentService::SetDots(900);
  PaymentService::SetCoin(4);
  EXPECT_EQ(Numbers(window), (Shown{"900", "1400", "4", "3"}));
  EXPECT_TRUE(window.confirmButton->interactable());
  EXPECT_EQ(window.coinAfterText->color(), window.coinBeforeText->color());

  // Closed and gone, it hears nothing more.
  window.Submit(0);
  w.p.ui.world.StepFor(0.5);
  EXPECT_EQ(w.Top(), nullptr);
  PaymentService::SetCoin(0);
}

TEST(BuyDotsWindow, IconsAndMarkersLineUpOnTheWiderNumbers) {
  // The test measurer gives 26 units a digit at the window's 52-unit type; the icons keep 84 units.
  struct Case {
    int32_t dots, coins;
    float iconX, changeX;
  };
  const Case cases[] = {
      // Dots wider: 265 - 84 - 130 = 51; (281 - 51 - 130) / 2 = 50 for "12845".
      {12345, 7, 51, 50},
      // Coins wider: 265 - 84 - 104 = 77; both afters are three digits: (281 - 77 - 78) / 2 = 63.
      {0, 1000, 77, 63},
  };
  for (const Case& c : cases) {
    ExchangeWorld w(c.dots, c.coins);
    BuyDotsWindowControl& window = w.Open();
    ASSERT_FLOAT_EQ(window.iconMoveOffset, 84);
    for (const auto* icon : {window.dotIcon.Get(), window.coinIcon.Get()}) {
      EXPECT_FLOAT_EQ(icon->anchoredPosition().x, c.iconX) << c.dots;
      EXPECT_FLOAT_EQ(icon->anchoredPosition().y, 0);
    }
    for (const auto* change : {window.dotChange.Get(), window.coinChange.Get()})
      EXPECT_FLOAT_EQ(change->anchoredPosition().x, c.changeX) << c.dots;
  }
}

TEST(BuyDotsExchange, CancelTakesNoLockAndBuysNothing) {
  ExchangeWorld w(5, 2);
  int heard = 0;
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Count", [&] { ++heard; });
  BuyDotsWindowControl& window = w.Open();
  w.p.ui.world.StepFor(0.5);
  w.p.TapOn(window.gameObject(), "Panel/Buttons/Cancel");
  EXPECT_EQ(window.choice, 0);
  EXPECT_FALSE(ExchangeWorld::Locked());
  w.p.ui.world.StepFor(0.5);
  EXPECT_EQ(w.Top(), nullptr);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(PaymentService::GetOwnedProductCount(1), 0);
}

TEST(BuyDotsExchange, ARefusalHereSaysMoneyIsShortAndFreesTheLocks) {
  // No exchange in the shop, or one dearer than the coins held: nothing is sent.
  const std::vector<QylvaneProductInfo> shops[] = {{}, {ExchangeWorld::Exchange(3)}};
  for (const auto& shop : shops) {
    ExchangeWorld w(5, 2, shop);
    BuyDotsWindowControl& window = w.Open();
    window.Submit(1);
    EXPECT_FALSE(ExchangeWorld::Locked());
    w.p.ui.Step();
    WindowControl* top = w.Top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->titleText->text(), "Not enough");
    EXPECT_EQ(top->tipTextText->text(), "You do not have enough.");
    EXPECT_EQ(PaymentService::Coin(), 2);
  }
}

// The server's failures, each told once: the refusal for lack of money as such, a status the request
// layer reports itself only by that popup, any other failure with its code.
TEST(BuyDotsExchange, AServerFailureIsToldOnceAndFreesTheLocks) {
  struct Case {
    int status;
    std::string body;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {400, R"({"code": 4, "message": "not enough coins or dots"})", "Not enough", "You do not have enough."},
      {400, R"({"code": 3, "message": "limit"})", "Network error", "Please try again later. (3)"},
      {500, "oops", "Network error", "Please try again later. (-500)"},
      {503, "", "Maintenance", "Come back later."},
      {503, R"({"code": 7, "message": "down"})", "Maintenance", "Come back later."},
  };
  for (const Case& c : cases) {
    ExchangeWorld w(5, 2);
    LoopbackHttpServer server([&](const LoopbackHttpServer::Received&) {
      LoopbackHttpServer::Reply reply;
      reply.status = c.status;
      reply.body = c.body;
      return reply;
    });
    w.UseServer(server);

    BuyDotsWindowControl& window = w.Open();
    window.Submit(1);
    EXPECT_TRUE(ExchangeWorld::Locked());
    ASSERT_TRUE(testing::StepUntil(w.p.ui.world, [&] { return w.Top() && w.Top() != &window; })) << c.status;
    w.p.ui.Step();
    EXPECT_FALSE(ExchangeWorld::Locked()) << c.status;
    EXPECT_EQ(w.Top()->titleText->text(), c.title) << c.status;
    EXPECT_EQ(w.Top()->tipTextText->text(), c.text) << c.status;
    // One popup for the one failure.
    w.Top()->Submit(1);
    w.p.ui.world.StepFor(0.5);
    EXPECT_EQ(w.Top(), nullptr) << c.status;
    EXPECT_EQ(PaymentService::Coin(), 2);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_NE(server.received()[0].target.find("purchase"), std::string::npos);
  }
}

// The exchange button's screen goes (a scene change) while the purchase is on its way: when the
// request ends, no lock of the exchange is left behind.
TEST(BuyDotsExchange, AControlDestroyedMidPurchaseLeavesNoLock) {
  ExchangeWorld w(5, 2);
  LoopbackHttpServer server([](const LoopbackHttpServer::Received&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    LoopbackHttpServer::Reply reply;
    reply.status = 500;
    reply.body = "late";
    return reply;
  });
  w.UseServer(server);

  BuyDotsWindowControl& window = w.Open();
  window.Submit(1);
  ASSERT_TRUE(ExchangeWorld::Locked());
  engine::Destroy(&w.control->gameObject());
  ASSERT_TRUE(testing::StepUntil(w.p.ui.world, [&] { return engine::HttpClient::Current().InFlight() == 0; }));
  w.p.ui.world.StepFor(0.5);
  EXPECT_FALSE(TouchBlocker::animLock().Locked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
}  // namespace qylvane
