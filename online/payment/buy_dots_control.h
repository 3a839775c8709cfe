// The coin-to-dot exchange behind an exchange button: `Exchange` asks for confirmation in the exchange
// window and, once confirmed, buys good 1 with the screen's input and back key blocked until the
// answer. A refusal for lack of money says so; any other failure is shown with its code, unless the
// request layer has already told the player. When no answer came (the server may have made the
// exchange all the same) the balances are fetched and shown first, and trying again sends the same
// order, which the server applies once. The control gives back its locks however the purchase ends,
// also when it is destroyed before.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "online/payment/payment_service.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class BuyDotsControl : public engine::Behaviour {
 public:
  // The shop's exchange good and the popup factory's window type that confirms it.
  static constexpr int32_t kGoodId = 1;
  static constexpr int32_t kWindowType = 3;

  // Added to this object when the control starts.
  engine::Ref<PaymentService> paymentService;

  // The button action.
  void Exchange();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Takes the animated touch lock and the back lock, then buys; the purchase's end gives both back.
  void Buy();
  // The same, sending the order whose answer was lost again.
  void Retry();
  void OnFailed();
  void OfferRetry();
  void ShowFailure();
  void TakeLocks();
  void ReleaseLocks();

  std::vector<kit::InputLock> heldLocks_;
};

}  // namespace qylvane
