// The session, the shop and gift codes against a running local game server, through the desktop SDK's
// real login with the token the server wrote into its client settings.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "online/giftcode/redeem_gift_code_control.h"
#include "online/neighbours/mail_sync.h"
#include "online/payment/payment_service.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/online/session/live_session_test.h"
#include "tests/online/support/dev_server_proxy.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

class SessionLiveTest : public testing::LiveSessionTest {
 protected:
  // Empty when no window is open or the top one has no text field, so a comparison fails with a
  // readable difference instead of a crash.
  std::string TopPopupText() {
    WindowControl* top = WindowStack::Current().Top();
    return top && top->tipTextText ? top->tipTextText->text() : std::string();
  }
};

TEST_F(SessionLiveTest, LogsInWithTheServersPlayerAndRefreshesOnlyBalancesFlagsAndName) {
  // Without a user the refresh does nothing. LastRequest throws while the server has received no
  // request, which is how the silence is proved.
  AccountControl::FetchUserInfo();
  world.Step();
  EXPECT_THROW(server.LastRequest(), std::runtime_error) << "a refresh before the login sent a request";

  LogIn();
  EXPECT_TRUE(SDKHelper::LoggedIn());
  EXPECT_EQ(server.LastRequest().path, "/game/kl_login");
  EXPECT_EQ(server.LastRequest().Header("token"), server.ClientConfig().token);
  // Kept as a raw pointer so that the test can later show that the refresh updates this same
  // object and does not replace it.
  User* user = account->user.get();
  EXPECT_TRUE(user->username.starts_with("Player"));
  EXPECT_TRUE(PaymentService::TrackUnlocked("track.lumen"));
  ASSERT_NE(PaymentService::GetProductInfoById(102), nullptr);

  // Entries the server knows nothing of. If the refresh took over the whole record, these two
  // would vanish.
  user->unlockedLevels.push_back("track.local");
  user->getItems.push_back({"bio.local", 1});
  server.SetBalances(user->_id, 321, 9);
  bool heard = false;
  PaymentService::AddOnBalanceUpdatedListener(this, "Heard", [&] { heard = true; });
  AccountControl::FetchUserInfo();
  Await([&] { return heard; }, "the refresh");
  EXPECT_EQ(account->user.get(), user);
  EXPECT_EQ(PaymentService::Dots(), 321);
  EXPECT_EQ(PaymentService::Coin(), 9);
  EXPECT_EQ(user->unlockedLevels.back(), "track.local");
  EXPECT_EQ(user->getItems.back().itemAssetId, "bio.local");
}

TEST_F(SessionLiveTest, BuysAGoodWithCoinsAndTheServerKeepsItAcrossANewLogin) {
  LogIn();
  // Changes only the server's record, so the client must log in again to see it. The first login
  // is needed to learn the player's id.
  server.SetBalances(account->user->_id, 0, 3);
  account->BackToFirstScene();
  LogIn();
  ASSERT_EQ(PaymentService::Coin(), 3);

  auto& buyer = world.Create("Buyer").AddComponent<PaymentService>();
  int succeeded = 0;
  int failed = 0;
  // Good 1 trades one coin for 500 dots, as often as the player likes.
  buyer.goodId = 1;
  buyer.onSuccess = {[&] { ++succeeded; }};
  buyer.onFailed = {[&] { ++failed; }};
  buyer.BuyItem();
  // Waits for either outcome, so a refused purchase fails on the next line at once and not after
  // the time limit.
  Await([&] { return succeeded + failed > 0; }, "the purchase");
  ASSERT_EQ(succeeded, 1);
  // From 3 coins and 0 dots, one purchase leaves 3 - 1 = 2 coins and 0 + 500 = 500 dots.
  EXPECT_EQ(PaymentService::Coin(), 2);
  EXPECT_EQ(PaymentService::Dots(), 500);
  EXPECT_EQ(PaymentService::GetOwnedProductCount(1), 1);

  // A fresh start: the client forgets everything, the server remembers.
  account->BackToFirstScene();
  EXPECT_EQ(PaymentService::Coin(), 0);
  server.Restart();
  // The settings are read from the server again after its restart, and both the request layer and
  // the SDK get them before the login, since each holds its own copy of the address.
  GameServerSettings settings;
  settings.serverUrl = server.ClientConfig().serverUrl;
  settings.responseKey = server.ClientConfig().responseKey;
  settings.responseIv = server.ClientConfig().responseIv;
  settings.serverPublicKey = server.ClientConfig().serverPublicKey;
  MyRequest::Configure(settings);
  DesktopSDK::Settings sdk;
  sdk.serverUrl = settings.serverUrl;
  sdk.token = server.ClientConfig().token;
  SDKHelper::SetImplement(std::make_shared<DesktopSDK>(sdk));
  LogIn();
  EXPECT_EQ(PaymentService::Coin(), 2);
  EXPECT_EQ(PaymentService::Dots(), 500);
  EXPECT_EQ(PaymentService::GetOwnedProductCount(1), 1);
}

TEST_F(SessionLiveTest, RedeemsAGiftCodeOnceAndSyncsTheMailAfterThePopup) {
  // Through a proxy that counts what reaches the server.
  testing::DevServerProxy proxy(server);
  DesktopSDK::Settings sdk;
  sdk.serverUrl = proxy.Url();
  sdk.token = server.ClientConfig().token;
  // Installed before the login, so that the session's requests pass through the proxy and are
  // counted by path.
  DesktopSDK::Install(sdk);
  const std::string path = std::string("/game/") + RedeemGiftCodeControl::kPath;
  LogIn();
  server.AddGiftCode("SPRING", {{"coin", 5}});
  auto& redeem = world.Create("Redeem").AddComponent<RedeemGiftCodeControl>();
  redeem.OnGiftCode("SPRING");
  // A second confirm while the first is on its way sends nothing.
  redeem.OnGiftCode("SPRING");
  // Both conditions matter: the request must be over and its popup must be on top before the text
  // is read.
  Await([&] { return !redeem.RequestRunning() && WindowStack::Current().Top(); }, "the redemption");
  EXPECT_EQ(TopPopupText(), RedeemGiftCodeControl::kSuccessText);
  // Gives a second request, had one been sent, time to reach the proxy before the count is
  // checked.
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(proxy.Count(path), 1u);
  // The reply itself may already say the mail is out of date; the popup adds one sync when it closes.
  const int syncs = MailSync::SyncCalls();
  // Closing the success popup syncs the mail within this call, so the count can be compared
  // without stepping a frame.
  WindowStack::Current().Top()->Submit(1);
  EXPECT_EQ(MailSync::SyncCalls(), syncs + 1);
  // Lets the closed popup go away, so that the next wait does not take it for the new one.
  for (int i = 0; i < 30; ++i) world.Step();

  redeem.OnGiftCode("SPRING");
  Await([&] { return !redeem.RequestRunning() && WindowStack::Current().Top(); }, "the second redemption");
  EXPECT_EQ(TopPopupText(), RedeemGiftCodeControl::kUsedText);
  // The repeated code does go to the server, which makes the count 2; "used" is an answer to that
  // request and not a guess by the client.
  EXPECT_EQ(proxy.Count(path), 2u);
  const int afterUsed = MailSync::SyncCalls();
  WindowStack::Current().Top()->Submit(1);
  // Only the success popup adds a sync when it closes; after the "used" popup the count stays put.
  EXPECT_EQ(MailSync::SyncCalls(), afterUsed);
  for (int i = 0; i < 30; ++i) world.Step();

  // The server gone: the failure popup, not "used" nor a success.
  server.Stop();
  redeem.OnGiftCode("AUTUMN");
  Await([&] { return !redeem.RequestRunning() && WindowStack::Current().Top(); }, "the failed redemption");
  EXPECT_EQ(TopPopupText(), RedeemGiftCodeControl::kFailedText);
  // The failure popup is told apart by its title as well as its text.
  EXPECT_EQ(WindowStack::Current().Top()->titleText->text(), RedeemGiftCodeControl::kErrorTitle);
}

}  // namespace
}  // namespace qylvane
