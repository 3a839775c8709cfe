/*
 * Checks how the payment service stores the dot and coin balances and tells listeners about each
 * write. The tests set up a TestWorld before calling the service's static functions, and a test
 * that needs a balance to stick also points the session hook at a local user. A listener is keyed
 * by a target address plus a method name, so addresses of locals serve as targets here.
 */
#include "online/payment/payment_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

TEST(PaymentServiceBalances, WithoutAUserBalancesReadZeroAndListenersStillHearOfWrites) {
  TestWorld world;
  int heard = 0;
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Count", [&] { ++heard; });
  PaymentService::SetDots(40);
  EXPECT_EQ(PaymentService::Dots(), 0);
  EXPECT_EQ(PaymentService::Coin(), 0);
  EXPECT_EQ(heard, 1);
}

TEST(PaymentServiceBalances, WritesReachTheSessionUserAndEachNotifiesOnce) {
  TestWorld world;
  User user;
  SessionHooks::Current().user = [&] { return &user; };
  std::vector<std::string> heard;
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Show", [&] {
    // Both balances are read inside the callback, which shows that the new value is stored before
    // listeners run: SetDots(7) already yields "7/0".
    heard.push_back(std::to_string(PaymentService::Dots()) + "/" + std::to_string(PaymentService::Coin()));
  });

  PaymentService::SetDots(7);
  PaymentService::SetCoin(3);
  User fromServer;
  fromServer.dot = 100;
  fromServer.coin = 200;
  PaymentService::UpdateBalance(fromServer);
  User withoutCoin;
  withoutCoin.dot = 90;
  // Marks coin as absent from this answer, so UpdateBalance writes the 90 dots and leaves the 200
  // coins alone.
  withoutCoin.balanceKeys.coin = false;
  PaymentService::UpdateBalance(withoutCoin);

  EXPECT_EQ(heard, (std::vector<std::string>{"7/0", "7/3", "100/200", "90/200"}));
  EXPECT_EQ(user.dot, 90);
  EXPECT_EQ(user.coin, 200);
}

TEST(PaymentServiceBalances, AListenerIsKnownByItsTargetAndMethod) {
  TestWorld world;
  int a = 0, b = 0;
  struct Display {
  } display, other;
  PaymentService::AddOnBalanceUpdatedListener(&display, "Refresh", [&] { ++a; });
  // The same target and method again: still one listener, now with the newer action.
  PaymentService::AddOnBalanceUpdatedListener(&display, "Refresh", [&] { ++b; });
  PaymentService::AddOnBalanceUpdatedListener(&display, "Blink", [&] { ++a; });
  PaymentService::AddOnBalanceUpdatedListener(&other, "Refresh", [&] { ++a; });
  // display/Refresh now runs the newer action (b = 1), while display/Blink and other/Refresh each
  // raise a (a = 2).
  PaymentService::SetDots(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);

  PaymentService::RemoveOnBalanceUpdatedListener(&display, "Refresh");
  PaymentService::RemoveOnBalanceUpdatedListener(&display, "Blink");
  PaymentService::SetDots(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 1);
}

TEST(PaymentServiceBalances, AListenerThatRemovesItselfOrThrowsLeavesTheOthersCalled) {
  TestWorld world;
  std::vector<std::string> calls;
  int self = 0, thrower = 0, last = 0;
  PaymentService::AddOnBalanceUpdatedListener(&self, "Once", [&] {
    calls.push_back("once");
    // Removing itself in the middle of a round must not make the round skip its neighbour: "fail"
    // still follows "once".
    PaymentService::RemoveOnBalanceUpdatedListener(&self, "Once");
  });
  PaymentService::AddOnBalanceUpdatedListener(&thrower, "Fail", [&] {
    calls.push_back("fail");
    // The exception must not leave SetCoin. The service logs its text and keeps the listener,
    // which is called again in the second round.
    throw std::runtime_error("display gone");
  });
  PaymentService::AddOnBalanceUpdatedListener(&last, "Show", [&] { calls.push_back("show"); });
  PaymentService::SetCoin(1);
  PaymentService::SetCoin(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "fail", "show", "fail", "show"}));
  EXPECT_TRUE(world.log().ContainsSubstring("display gone"));
}

}  // namespace
}  // namespace qylvane
