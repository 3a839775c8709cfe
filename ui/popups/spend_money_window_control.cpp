/*
 * Shows what a purchase does to one balance and reports the answer as a bool. SetWindow stores the
 * price and currency and then calls RefreshDisplay, which reads PopupBalances, asks
 * SpendMoneyDisplay for the values and places the parts. While the window is enabled, each balance
 * change runs RefreshDisplay again.
 */
#include "ui/popups/spend_money_window_control.h"

#include <utility>

#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "ui/popups/popup_balances.h"
#include "ui/popups/spend_money_display.h"

namespace qylvane {

void SpendMoneyWindowControl::SetWindow(int32_t price, bool coin, const std::string& itemName, BoolCallback callback) {
  onComplete = std::move(callback);
  // RefreshDisplay reads both fields, so they are set before it is called below.
  count = price;
  isCoin = coin;
  const std::string currency = coin ? "Coin" : "Dot";
  WindowControl::SetWindow(
      MultiLanguageService::FormatLocaleText("purchase.spendMoneyTitle", {TextValue(itemName)}),
      MultiLanguageService::FormatLocaleText("purchase.spendMoneyText", {TextValue(currency), TextValue(price)}),
      nullptr);
  if (engine::GameObject* bar = coinBar.Get()) bar->SetActive(coin);
  if (engine::GameObject* bar = dotBar.Get()) bar->SetActive(!coin);
  if (coinIcon) coinIcon->gameObject().SetActive(coin);
  if (dotIcon) dotIcon->gameObject().SetActive(!coin);
  RefreshDisplay();
}

void SpendMoneyWindowControl::RefreshDisplay() {
  PopupBalances& balances = PopupBalances::Current();
  const int32_t balance = isCoin ? balances.Coin() : balances.Dots();
  const SpendMoneyDisplay display = SpendMoneyDisplay::For(balance, count);
  engine::Text* before = moneyBeforeText.Get();
  engine::Text* after = moneyAfterText.Get();
  // The texts are set before the positions are worked out, because those depend on the new
  // preferred widths.
  if (before) before->SetText(display.moneyBefore);
  if (after) after->SetText(display.moneyAfter);
  if (engine::Button* button = confirmButton.Get()) button->SetInteractable(display.confirmInteractable);
  // Takes the before text's colour when the balance suffices, so a top-up while the window is open
  // clears the not-enough colour.
  if (after) after->SetColor(display.notEnough ? notEnoughColor : before ? before->color() : after->color());
  const float x = SpendMoneyDisplay::IconX(iconMoveOffset, before ? before->preferredWidth() : 0.0f);
  for (engine::RectTransform* icon : {dotIcon.Get(), coinIcon.Get()})
    if (icon) icon->SetAnchoredPosition({x, icon->anchoredPosition().y});
  if (engine::RectTransform* change = dotChange.Get())
    change->SetAnchoredPosition(
        {SpendMoneyDisplay::ChangeX(x, after ? after->preferredWidth() : 0.0f), change->anchoredPosition().y});
}

void SpendMoneyWindowControl::Submit(int32_t result) {
  // `confirm` is set before the callback and stays in the window for the awaiters.
  Close([&] {
    choice = result;
    confirm = result != 0;
    if (onComplete) onComplete(confirm);
  });
}

void SpendMoneyWindowControl::Await(std::function<void(bool)> continuation) {
  if (!continuation) return;
  AddAwaiter([this, continuation = std::move(continuation)] { continuation(confirm); });
}

void SpendMoneyWindowControl::OnEnable() {
  balanceListener_ = PopupBalances::Current().onChanged().AddListener([this] { RefreshDisplay(); });
}

void SpendMoneyWindowControl::OnDisable() {
  // The runtime or the service may already be gone at shutdown, so both are looked up without
  // creating them.
  if (engine::Runtime* runtime = engine::Runtime::CurrentOrNull())
    if (PopupBalances* balances = runtime->Find<PopupBalances>())
      balances->onChanged().RemoveListener(balanceListener_);
  balanceListener_ = 0;
}

}  // namespace qylvane
