#include <gtest/gtest.h>

#include <string>

#include "engine/core/templates.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/popups/input_trans_code_window_control.h"
#include "ui/popups/popup_balances.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/spend_money_display.h"
#include "ui/popups/transfer_code_rule.h"

namespace qylvane {
namespace {

using popuptest::PopupWorld;

struct TypedCase {
  const char* text;  // already in the field
  char32_t typed;
  char32_t expected;  // 0: refused
};

class TransferCodeCharacters : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TransferCodeCharacters, OnlyTheUnmistakableCharactersAreTakenAndLowerCaseIsRaised) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(TransferCodeRule::Validate(c.text, 0, c.typed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Popups, TransferCodeCharacters,
                         ::testing::Values(TypedCase{"", U'a', U'A'}, TypedCase{"A", U'b', U'B'},
                                           TypedCase{"AB", U'c', U'C'}, TypedCase{"", U'Z', U'Z'},
                                           TypedCase{"", U'2', U'2'}, TypedCase{"", U'9', U'9'}, TypedCase{"", U'0', 0},
                                           TypedCase{"", U'1', 0}, TypedCase{"", U'i', 0}, TypedCase{"", U'o', 0},
                                           TypedCase{"", U'I', 0}, TypedCase{"", U'O', 0}, TypedCase{"", U'-', 0},
                                           TypedCase{"", U' ', 0}, TypedCase{"", U'\u4E2D', 0},
                                           TypedCase{"ABCDE", U'F', U'F'}, TypedCase{"ABCDEF", U'G', 0}));

TEST(Popups, TheTransferCodeWindowTakesSixCharactersAndConfirmsOnlyThen) {
  PopupWorld p;
  engine::GameObject* object = engine::Instantiate(PopupTemplates::kTransferCode);
  ASSERT_TRUE(object);
  auto* window = object->GetComponent<InputTransCodeWindowControl>();
  std::string code = "unset";
  window->OnCompleted([&](const std::string& c) { code = c; });
  p.ui.world.StepFor(0.5);
  p.TapOn(*object, "Panel/InputField");
  p.Type(engine::TextEdit::Typed("abc0i1o"));
  EXPECT_EQ(window->inputField->text(), "ABC");
  EXPECT_FALSE(window->confirmButton->interactable());
  p.Type(engine::TextEdit::Typed("xyz9"));
  EXPECT_EQ(window->inputField->text(), "ABCXYZ");
  EXPECT_TRUE(window->confirmButton->interactable());
  p.Type(engine::TextEdit::Key(engine::TextEdit::Kind::Backspace));
  EXPECT_FALSE(window->confirmButton->interactable());
  p.TapOn(*object, "Panel/Buttons/Confirm");
  EXPECT_EQ(code, "unset") << "the disabled button does nothing";
  p.TapOn(*object, "Panel/InputField");
  p.Type(engine::TextEdit::Typed("w"));
  p.TapOn(*object, "Panel/Buttons/Confirm");
  EXPECT_EQ(code, "ABCXYW");
}

struct MoneyCase {
  int balance;
  int count;
  const char* before;
  const char* after;
  bool confirm;
};

class SpendMoneyNumbers : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(SpendMoneyNumbers, TheWindowShowsTheBalanceBeforeAndAfterAndConfirmsOnlyWhatIsCovered) {
  const MoneyCase& c = GetParam();
  const SpendMoneyDisplay d = SpendMoneyDisplay::For(c.balance, c.count);
  EXPECT_EQ(d.moneyBefore, c.before);
  EXPECT_EQ(d.moneyAfter, c.after);
  EXPECT_EQ(d.confirmInteractable, c.confirm);
  EXPECT_EQ(d.notEnough, !c.confirm);
}

INSTANTIATE_TEST_SUITE_P(Popups, SpendMoneyNumbers,
                         ::testing::Values(MoneyCase{100, 120, "100", "-20", false},
                                           MoneyCase{120, 120, "120", "0", true},
                                           MoneyCase{500, 120, "500", "380", true}, MoneyCase{0, 1, "0", "-1", false},
                                           MoneyCase{7, 0, "7", "7", true}));

TEST(Popups, TheSpendMoneyLayoutFollowsTheWidthsOfItsNumbers) {
  // The icon sits left of the balance, the change mark centres in what is left.
  EXPECT_FLOAT_EQ(SpendMoneyDisplay::IconX(20, 45), 200);
  EXPECT_FLOAT_EQ(SpendMoneyDisplay::ChangeX(200, 41), 20);
}

TEST(Popups, ASpendMoneyWindowFollowsTheBalanceWhileOpen) {
  PopupWorld p;
  int coins = 100;
  PopupBalances::Current().balance = [&](bool isCoin) { return isCoin ? coins : 0; };
  std::optional<bool> answer;
  SpendMoneyWindowControl& window =
      p.factory->PopupSpendMoneyWindow(120, true, "Song Pack", [&](bool confirm) { answer = confirm; });
  EXPECT_EQ(window.titleText->text(), "Buy Song Pack");
  EXPECT_EQ(window.tipTextText->text(), "Spend 120 Coin?");
  EXPECT_EQ(window.moneyBeforeText->text(), "100");
  EXPECT_EQ(window.moneyAfterText->text(), "-20");
  EXPECT_EQ(window.moneyAfterText->color(), window.notEnoughColor);
  EXPECT_FALSE(window.confirmButton->interactable());
  EXPECT_TRUE(window.coinBar->activeSelf());
  EXPECT_FALSE(window.dotBar->activeSelf());
  coins = 120;
  PopupBalances::Current().Changed();
  EXPECT_EQ(window.moneyAfterText->text(), "0");
  EXPECT_TRUE(window.confirmButton->interactable());
  EXPECT_EQ(window.moneyAfterText->color(), window.moneyBeforeText->color());
  p.ui.world.StepFor(0.5);
  p.TapOn(window.gameObject(), "Panel/Buttons/Confirm");
  EXPECT_EQ(answer, true);
}

TEST(Popups, TheInputWindowSubmitsTheTypedTextOrNothingWhenCancelled) {
  for (bool confirm : {true, false}) {
    PopupWorld p;
    std::optional<std::string> submitted;
    InputWindowControl& window = p.factory->PopupInputWindow(
        "Name", "Choose a name", "Your name", [&](const std::string& t) { submitted = t; }, true);
    engine::Ref<engine::GameObject> object(&window.gameObject());
    EXPECT_TRUE(window.withCancelButton->activeSelf());
    EXPECT_FALSE(window.noCancelButton->activeSelf());
    p.ui.world.StepFor(0.5);
    p.TapOn(*object, "Panel/InputField");
    p.Type(engine::TextEdit::Typed("Lumi"));
    p.TapOn(*object, confirm ? "Panel/WithCancelButton/Confirm" : "Panel/WithCancelButton/Cancel");
    EXPECT_EQ(submitted, confirm ? "Lumi" : "");
  }
}

}  // namespace
}  // namespace qylvane
