// The UI framework's hooks answered by a real session: a logged-in player of the running local game
// server, their id in condition groups, their ownership and balances, and a balance display that
// follows a refresh and a purchase.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "engine/ui/text.h"
#include "online/payment/payment_service.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/online/session/live_session_test.h"
#include "ui/behaviours/money_display.h"
#include "ui/conditions/condition_group.h"
#include "ui/conditions/ui_game_services.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {
namespace {

using behaviours::MoneyDisplay;
using behaviours::MoneyType;
using Source = ConditionGroup::ConditionValue::SourceType;
using Op = ConditionGroup::Condition::ConditionType;

ConditionGroup::Condition Compare(ConditionGroup::ConditionValue a, Op op, ConditionGroup::ConditionValue b = {}) {
  ConditionGroup::Condition c;
  c.value = std::move(a);
  c.type = op;
  c.value2 = std::move(b);
  return c;
}

ConditionGroup::ConditionValue Text(std::string text) {
  ConditionGroup::ConditionValue v;
  v.sourceType = Source::StringValue;
  v.stringValue = std::move(text);
  return v;
}

ConditionGroup::ConditionValue Owns(int32_t productId) {
  ConditionGroup::ConditionValue v;
  v.sourceType = Source::WhetherOwnedProduct;
  v.productId = productId;
  return v;
}

class UIGameServicesLiveTest : public testing::LiveSessionTest {
 protected:
  engine::Text& Display(MoneyType type) {
    auto& label = world.Create(type == MoneyType::Coin ? "coins" : "dots");
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<MoneyDisplay>().type = type;
    return text;
  }
};

TEST_F(UIGameServicesLiveTest, ConditionsAndBalanceDisplaysAnswerFromTheLoggedInSession) {
  UIGameServices& services = UIGameServices::Current();
  // Good 1 trades one coin for 500 dots, as often as the player likes.
  const auto ownsGoodOne = Compare(Owns(1), Op::IsTrue);
  EXPECT_FALSE(services.userId());
  EXPECT_FALSE(ownsGoodOne.IsMatched());

  LogIn();
  const std::string id = account->user->_id;
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(Compare(Text("player-{uid}"), Op::Equals, Text("player-" + id)).IsMatched());
  EXPECT_FALSE(Compare(Text("{uid}"), Op::Equals, Text(id + "x")).IsMatched());
  EXPECT_FALSE(ownsGoodOne.IsMatched());

  engine::Text& coins = Display(MoneyType::Coin);
  engine::Text& dots = Display(MoneyType::Dot);
  world.Step();
  EXPECT_EQ(coins.text(), std::to_string(PaymentService::Coin()));

  // The server changes the balances; the refresh on focus brings them to the displays.
  server.SetBalances(id, 321, 9);
  AccountControl::FetchUserInfo();
  Await([&] { return coins.text() == "9"; }, "the refresh");
  EXPECT_EQ(dots.text(), "321");
  EXPECT_EQ(services.coin(), 9);
  EXPECT_EQ(services.dots(), 321);

  auto& buyer = world.Create("Buyer").AddComponent<PaymentService>();
  int succeeded = 0;
  int failed = 0;
  buyer.goodId = 1;
  buyer.onSuccess = {[&] { ++succeeded; }};
  buyer.onFailed = {[&] { ++failed; }};
  buyer.BuyItem();
  Await([&] { return succeeded + failed > 0; }, "the purchase");
  ASSERT_EQ(succeeded, 1);
  EXPECT_EQ(coins.text(), "8");
  EXPECT_EQ(dots.text(), "821");
  EXPECT_TRUE(ownsGoodOne.IsMatched());

  // Logged out: no user to expand, nothing owned, the balances read 0.
  account->BackToFirstScene();
  EXPECT_FALSE(services.userId());
  EXPECT_TRUE(Compare(Text("{uid}"), Op::Equals, Text("")).IsMatched());
  EXPECT_FALSE(ownsGoodOne.IsMatched());
  EXPECT_EQ(services.coin(), 0);
}

}  // namespace
}  // namespace qylvane
