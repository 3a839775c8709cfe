/*
 * Reads the balance chosen by `type` through a service hook and writes it to the text when
 * enabled, at start and on each balance change heard in between.
 */
#include "ui/behaviours/money_display.h"

#include "engine/text/number_format.h"
#include "ui/conditions/ui_game_services.h"
#include "ui/kit/bound.h"

namespace qylvane::behaviours {

namespace {

// An unset hook reads as a balance of 0.
int32_t Balance(const std::function<int32_t()>& read) { return read ? read() : 0; }

}  // namespace

void MoneyDisplay::Start() {
  // A text on the own object wins over one set beforehand.
  if (engine::Text* own = GetComponent<engine::Text>()) text = own;
  ShowMoney();
}

void MoneyDisplay::OnEnable() {
  UIGameServices& services = UIGameServices::Current();
  if (services.addOnBalanceUpdatedListener)
    services.addOnBalanceUpdatedListener(this, kit::Bound(*this, &MoneyDisplay::ShowMoney));
  // Changes made while disabled were not heard, so the text catches up here.
  ShowMoney();
}

void MoneyDisplay::OnDisable() {
  UIGameServices& services = UIGameServices::Current();
  if (services.removeOnBalanceUpdatedListener) services.removeOnBalanceUpdatedListener(this);
}

void MoneyDisplay::ShowMoney() {
  UIGameServices& services = UIGameServices::Current();
  int32_t amount = 0;
  switch (type) {
    case MoneyType::Coin: amount = Balance(services.coin); break;
    case MoneyType::Dot: amount = Balance(services.dots); break;
    default: return;
  }
  if (text) text->SetText(engine::NumberFormat::FormatInt(amount));
}

}  // namespace qylvane::behaviours
