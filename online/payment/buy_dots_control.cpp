#include "online/payment/buy_dots_control.h"

#include <string>

#include "engine/core/log.h"
#include "online/server/qylvane_server.h"
#include "ui/kit/bound.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// The request layer shows its own popup for these statuses (signed out, refused, maintenance).
bool ShownByRequestLayer(int32_t status) { return status == 401 || status == 403 || status == 503; }

WindowCanvasControl* Factory() {
  WindowCanvasControl* factory = WindowCanvasControl::Instance();
  if (!factory) engine::Log::Error("BuyDotsControl: no popup window factory");
  return factory;
}

}  // namespace

void BuyDotsControl::Start() {
  auto& service = gameObject().AddComponent<PaymentService>();
  service.goodId = kGoodId;
  service.onSuccess = {kit::Bound(*this, &BuyDotsControl::ReleaseLocks)};
  service.onFailed = {kit::Bound(*this, &BuyDotsControl::OnFailed)};
  paymentService = service;
}

void BuyDotsControl::OnDestroy() {
  // Gone mid-purchase: the purchase's end will find no one to give the locks back.
  heldLocks_.clear();
}

void BuyDotsControl::TakeLocks() { heldLocks_.push_back(kit::InputLock::Take(kit::InputLock::Touch::Animated, true)); }

void BuyDotsControl::ReleaseLocks() {
  if (!heldLocks_.empty()) heldLocks_.pop_back();
}

void BuyDotsControl::Exchange() {
  WindowCanvasControl* factory = Factory();
  if (!factory) return;
  engine::Ref<BuyDotsControl> self(this);
  factory->LocalizedPopupWindow(
      "purchase.buyDotsTitle", "purchase.buyDotsText",
      [self](int32_t result) {
        if (result == 1 && self) self->Buy();
      },
      kWindowType);
}

void BuyDotsControl::Buy() {
  PaymentService* service = paymentService.Get();
  if (!service) {
    engine::Log::Error("BuyDotsControl: the exchange ran before the control started");
    return;
  }
  TakeLocks();
  service->BuyItem();
}

void BuyDotsControl::Retry() {
  PaymentService* service = paymentService.Get();
  if (!service) return;
  TakeLocks();
  if (!service->RetryBuyItem()) {
    ReleaseLocks();
    engine::Log::Error("BuyDotsControl: no exchange to try again");
  }
}

void BuyDotsControl::OnFailed() {
  const PaymentService* service = paymentService.Get();
  if (service && service->failure == PaymentService::Failure::ServerError && !service->orderId.empty()) {
    // No answer: the server may have made the exchange all the same. The balances are fetched (and
    // shown) before the same order is offered again, still under the locks.
    engine::Ref<BuyDotsControl> self(this);
    QylvaneServer::FetchUserInfo(
        [self](const User& fetched) {
          PaymentService::UpdateBalance(fetched);
          if (self) self->OfferRetry();
        },
        kit::Bound(*this, &BuyDotsControl::OfferRetry));
    return;
  }
  ReleaseLocks();
  ShowFailure();
}

void BuyDotsControl::OfferRetry() {
  ReleaseLocks();
  WindowCanvasControl* factory = Factory();
  if (!factory) return;
  // Confirming sends the same order again: the server applies it once, whichever try reached it.
  engine::Ref<BuyDotsControl> self(this);
  factory->LocalizedPopupWindow(
      "system.error", "system.networkErrorRetry",
      [self](int32_t result) {
        if (!self) return;
        if (result == 1) {
          self->Retry();
        } else if (PaymentService* service = self->paymentService.Get()) {
          service->ForgetOrder();
        }
      },
      1);
}

void BuyDotsControl::ShowFailure() {
  const PaymentService* service = paymentService.Get();
  if (!service) return;
  const int32_t code = service->failureError.code;
  if (service->failure == PaymentService::Failure::ServerError && ShownByRequestLayer(service->failureError.status))
    return;
  WindowCanvasControl* factory = Factory();
  if (!factory) return;
  if (service->failure != PaymentService::Failure::ServerError || code == PaymentService::kNotEnoughMoney) {
    factory->LocalizedPopupWindow("purchase.moneyNotEnoughTitle", "purchase.moneyNotEnoughText", nullptr, 0);
    return;
  }
  factory->LocalizedPopupWindow("system.networkError", "system.networkErrorNoReturn", nullptr, 0, std::to_string(code));
}

}  // namespace qylvane
