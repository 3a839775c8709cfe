// The coin and dot balances that the spend-money window shows, and who to tell when they change (a
// runtime service). The session, which owns the balances, installs `balance` and calls `Changed`;
// until then both read 0.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ui/event_list.h"

namespace qylvane {

class PopupBalances {
 public:
  static PopupBalances& Current();

  // The balance of coins (true) or dots (false).
  std::function<int32_t(bool isCoin)> balance;

  int32_t Coin() const { return balance ? balance(true) : 0; }
  int32_t Dots() const { return balance ? balance(false) : 0; }

  // Listeners run on every change.
  engine::EventList<>& onChanged() { return onChanged_; }
  void Changed() { onChanged_.Invoke(); }

 private:
  engine::EventList<> onChanged_;
};

}  // namespace qylvane
