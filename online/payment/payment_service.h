// The game's two currencies, coins and dots, as the current user record holds them, with the listeners
// that follow every change of a balance (the money displays, the spend and exchange popups). Without a
// user both balances read 0 and writes go nowhere. A runtime service; the operations are static because
// every screen reaches them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/session/user.h"

namespace qylvane {

class PaymentService {
 public:
  // 0 without a user.
  static int32_t Coin();
  static int32_t Dots();

  // Write the user's balance, then notify the balance listeners.
  static void SetDots(int32_t amount);
  static void SetCoin(int32_t amount);

  // Copies the dot and then the coin balance from a record the server sent, then notifies once. A
  // balance the record's text did not carry (User::balanceKeys) is left as it is.
  static void UpdateBalance(const User& record);

  // A listener is known by its target object and the name of its method: adding the same pair again
  // keeps the one entry (with the newer action), removing the pair removes it whatever action it holds.
  static void AddOnBalanceUpdatedListener(const void* target, std::string method, std::function<void()> action);
  static void RemoveOnBalanceUpdatedListener(const void* target, const std::string& method);

 private:
  struct Listener {
    const void* target;
    std::string method;
    std::function<void()> action;
  };
  static PaymentService& State();
  static void NotifyBalanceUpdated();

  std::vector<Listener> onBalanceUpdatedListeners_;
};

}  // namespace qylvane
