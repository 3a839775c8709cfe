#include "online/giftcode/redeem_gift_code_control.h"

#include <gtest/gtest.h>

#include <string>

#include "online/session/game_features.h"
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
  GameFeatures::UpdateFeatures(flagged);
  auto& redeem = p.ui.world.Create("Redeem").AddComponent<RedeemGiftCodeControl>();
  redeem.Redeem();
  p.ui.Step();
  WindowControl* top = WindowStack::Current().Top();
  ASSERT_TRUE(top);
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
  p.Type(engine::TextEdit::Typed("a"));
  EXPECT_TRUE(window->confirmButton->interactable());
  p.Type(engine::TextEdit::Key(engine::TextEdit::Kind::Backspace));
  EXPECT_FALSE(window->confirmButton->interactable());
  p.TapOn(object, "Panel/Buttons/Cancel");
  EXPECT_TRUE(window->Submitted());
  EXPECT_FALSE(redeem.RequestRunning());
}

}  // namespace
}  // namespace qylvane
