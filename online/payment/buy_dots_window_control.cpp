/*
 * Draws the two balances as they are and as one exchange would leave them, then aligns the dot and
 * coin rows to each other. PaymentService holds the numbers and this window keeps none: the first
 * draw comes at start, later ones when a balance notification calls back.
 */
#include "online/payment/buy_dots_window_control.h"

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"
#include "online/payment/payment_service.h"
#include "ui/popups/spend_money_display.h"

namespace qylvane {

namespace {

constexpr const char* kListenerMethod = "RefreshDisplay";

float PreferredWidth(const engine::Ref<engine::Text>& text) { return text ? text->preferredWidth() : 0.0f; }

void Show(const engine::Ref<engine::Text>& text, int64_t value) {
  if (text) text->SetText(std::to_string(value));
}

}  // namespace

void BuyDotsWindowControl::Start() {
  WindowControl::Start();
  RefreshDisplay();
}

void BuyDotsWindowControl::OnEnable() {
  // The target and method name form the listener's key, so OnDisable must pass the same pair. The
  // action holds a bare `this`, which is why it has to leave with the window.
  PaymentService::AddOnBalanceUpdatedListener(this, kListenerMethod, [this] { RefreshDisplay(); });
}

void BuyDotsWindowControl::OnDisable() {
  // A window torn down with its runtime has no listener set left to leave.
  if (engine::Runtime::CurrentOrNull()) PaymentService::RemoveOnBalanceUpdatedListener(this, kListenerMethod);
}

void BuyDotsWindowControl::RefreshDisplay() {
  const int32_t dots = PaymentService::Dots();
  const int32_t coins = PaymentService::Coin();
  Show(dotsBeforeText, dots);
  // Widened to 64 bits before the sum, so a balance near the int32_t limit still shows correctly.
  Show(dotsAfterText, static_cast<int64_t>(dots) + kDotsGained);
  Show(coinBeforeText, coins);
  Show(coinAfterText, static_cast<int64_t>(coins) - kCoinsSpent);

  // With 0 coins the after-text reads -1 in notEnoughColor and the button is off. With 3 it reads
  // 2 and takes the before-text's colour again, undoing an earlier warning.
  const bool noCoin = coins <= 0;
  if (engine::Button* button = confirmButton.Get()) button->SetInteractable(!noCoin);
  if (engine::Text* after = coinAfterText.Get())
    after->SetColor(noCoin ? notEnoughColor : coinBeforeText ? coinBeforeText->color() : after->color());

  // Both rows share one column of icons and one of markers, set by the wider of their numbers.
  const float iconX = std::min(SpendMoneyDisplay::IconX(iconMoveOffset, PreferredWidth(dotsBeforeText)),
                               SpendMoneyDisplay::IconX(iconMoveOffset, PreferredWidth(coinBeforeText)));
  for (engine::RectTransform* icon : {dotIcon.Get(), coinIcon.Get()})
    if (icon) icon->SetAnchoredPosition({iconX, icon->anchoredPosition().y});
  // Measured from the shared iconX, so the icons must be settled first.
  const float changeX = std::min(SpendMoneyDisplay::ChangeX(iconX, PreferredWidth(dotsAfterText)),
                                 SpendMoneyDisplay::ChangeX(iconX, PreferredWidth(coinAfterText)));
  for (engine::RectTransform* change : {dotChange.Get(), coinChange.Get()})
    if (change) change->SetAnchoredPosition({changeX, change->anchoredPosition().y});
}

}  // namespace qylvane
