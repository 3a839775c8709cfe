#include "online/payment/buy_dots_control.h"

#include <string>

#include "engine/core/log.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// The exchange's hold on the animated lock.
const char kExchangeHold = 0;

void ReleaseLocks() {
  TouchBlocker::Release(true, &kExchangeHold);
  BottomBar::BackLock().Unlock();
}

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
  engine::Ref<BuyDotsControl> self(this);
  service.onSuccess = {[] { ReleaseLocks(); }};
  service.onFailed = {[self] {
    ReleaseLocks();
    if (self) self->ShowFailure();
  }};
  paymentService = service;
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
  TouchBlocker::Block(true, &kExchangeHold);
  BottomBar::BackLock().Lock();
  service->BuyItem();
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
  if (code == -1) {
    // Nothing was bought: confirming tries the same exchange again.
    engine::Ref<BuyDotsControl> self(this);
    factory->LocalizedPopupWindow(
        "system.error", "system.networkErrorRetry",
        [self](int32_t result) {
          if (result == 1 && self) self->Buy();
        },
        1);
    return;
  }
  factory->LocalizedPopupWindow("system.networkError", "system.networkErrorNoReturn", nullptr, 0, std::to_string(code));
}

}  // namespace qylvane
