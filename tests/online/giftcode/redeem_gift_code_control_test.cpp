/*
 * Follows a gift code through three stages: the table that turns a server code into a popup text,
 * the entry window that Redeem opens, and the handling of a reply once OnGiftCode has sent the
 * code. The window tests run in a PopupWorld, step it, and then read whatever lies on top of
 * WindowStack. The reply test sends a real request to a loopback HTTP server, so the settings,
 * HTTP client and SDK stub have to be in place before OnGiftCode is called.
 */
#include "online/giftcode/redeem_gift_code_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/http_client.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/sdk_helper.h"
#include "online/session/game_features.h"
#include "tests/online/request/request_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stub_sdk.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/popups/input_gift_code_window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using popuptest::PopupWorld;

TEST(RedeemGiftCodePopups, EachServerCodeLeadsToItsPopup) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // The codes do not split by range: 310015 and 310018 are refused while 310014, 310016 and 310017
  // between them count as used, so a shortcut such as "310014 and up" would break rows here.
  const Case cases[] = {
      {0, RedeemGiftCodeControl::kSuccessText},      {310004, RedeemGiftCodeControl::kUsedText},
      {310005, RedeemGiftCodeControl::kUsedText},    {310014, RedeemGiftCodeControl::kUsedText},
      {310015, RedeemGiftCodeControl::kRefusedText}, {310016, RedeemGiftCodeControl::kUsedText},
      {310017, RedeemGiftCodeControl::kUsedText},    {310003, RedeemGiftCodeControl::kRefusedText},
      {310018, RedeemGiftCodeControl::kRefusedText}, {1, RedeemGiftCodeControl::kRefusedText},
  };
  for (const Case& c : cases) EXPECT_STREQ(RedeemGiftCodeControl::TextForCode(c.code), c.text) << c.code;
}

TEST(RedeemGiftCodeWindow, TheFlagShowsTheMaintenanceNoticeInsteadOfTheWindow) {
  PopupWorld p;
  User flagged;
  flagged.features = {GameFeatures::kRedeemGiftCodeUnavailable};
  // The flag travels in a user's feature list and is set before Redeem, so that the call already
  // finds the feature unavailable.
  GameFeatures::UpdateFeatures(flagged);
  auto& redeem = p.ui.world.Create("Redeem").AddComponent<RedeemGiftCodeControl>();
  redeem.Redeem();
  p.ui.Step();
  WindowControl* top = WindowStack::Current().Top();
  ASSERT_TRUE(top);
  // A null cast means another kind of window is on top; the ASSERT has ruled out a null top, which
  // would cast to null as well.
  EXPECT_EQ(dynamic_cast<InputGiftCodeWindowControl*>(top), nullptr);
  EXPECT_EQ(top->tipTextText->text(), RedeemGiftCodeControl::kMaintenanceText);
  EXPECT_EQ(top->titleText->text(), RedeemGiftCodeControl::kHintTitle);
}

TEST(RedeemGiftCodeWindow, ConfirmNeedsATextAndCancellingSendsNothing) {
  PopupWorld p;
  auto& redeem = p.ui.world.Create("Redeem").AddComponent<RedeemGiftCodeControl>();
  redeem.Redeem();
  p.ui.world.StepFor(0.5);
  auto* window = dynamic_cast<InputGiftCodeWindowControl*>(WindowStack::Current().Top());
  ASSERT_TRUE(window);
  engine::GameObject& object = window->gameObject();
  EXPECT_FALSE(window->confirmButton->interactable());
  p.TapOn(object, "Panel/InputField");
  // One character typed and deleted again takes the text from empty to filled and back, so the
  // button has to follow it both ways and not stay enabled after the first key.
  p.Type(engine::TextEdit::Typed("a"));
  EXPECT_TRUE(window->confirmButton->interactable());
  p.Type(engine::TextEdit::Key(engine::TextEdit::Kind::Backspace));
  EXPECT_FALSE(window->confirmButton->interactable());
  p.TapOn(object, "Panel/Buttons/Cancel");
  // Submitted is true after Cancel too, so it does not tell that a code was entered; the idle
  // request is what separates the two.
  EXPECT_TRUE(window->Submitted());
  EXPECT_FALSE(redeem.RequestRunning());
}

// A reply whose envelope has no code redeemed nothing, whatever else it holds: the failure popup,
// never "redeemed".
TEST(RedeemGiftCodeReply, AnAnswerWithoutACodeIsAFailure) {
  struct Case {
    const char* reply;
    const char* title;
    const char* text;
  };
  // The quoted "0" fails because a code has to be a number. The last row is the counterpart: the
  // same path with a numeric 0 succeeds, so the failures above it come from the reply and not from
  // the setup.
  const Case cases[] = {
      {"{}", RedeemGiftCodeControl::kErrorTitle, RedeemGiftCodeControl::kFailedText},
      {R"({"code":null})", RedeemGiftCodeControl::kErrorTitle, RedeemGiftCodeControl::kFailedText},
      {R"({"message":"ok","data":{}})", RedeemGiftCodeControl::kErrorTitle, RedeemGiftCodeControl::kFailedText},
      {R"({"code":"0"})", RedeemGiftCodeControl::kErrorTitle, RedeemGiftCodeControl::kFailedText},
      {R"({"code":0})", RedeemGiftCodeControl::kHintTitle, RedeemGiftCodeControl::kSuccessText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    PopupWorld p;
    testing::LoopbackHttpServer server([&](const testing::LoopbackHttpServer::Received& request) {
      // The reply is sealed from the request it answers, so it has to be built inside the handler
      // and cannot be prepared ahead.
      return testing::RequestWorld::SealedFor(request, c.reply);
    });
    GameServerSettings settings;
    settings.serverPublicKey = testing::ServerKey().PublicKeyBase64Der();
    MyRequest::Configure(settings);
    p.ui.world.runtime().Get<engine::HttpClient>();
    SDKHelper::SetImplement(std::make_shared<testing::StubSDK>(server.Url("")));
    auto& redeem = p.ui.world.Create("Redeem").AddComponent<RedeemGiftCodeControl>();
    redeem.OnGiftCode("SPRING");
    // Waiting for the end of the request alone could stop a frame before the popup is there to
    // read.
    ASSERT_TRUE(
        testing::StepUntil(p.ui.world, [&] { return !redeem.RequestRunning() && WindowStack::Current().Top(); }));
    p.ui.Step();
    WindowControl* top = WindowStack::Current().Top();
    EXPECT_EQ(top->titleText->text(), c.title);
    EXPECT_EQ(top->tipTextText->text(), c.text);
    // A reply without a code must not be retried: one redemption is one request.
    EXPECT_EQ(server.received().size(), 1u);
  }
}

}  // namespace
}  // namespace qylvane
