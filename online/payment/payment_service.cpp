#include "online/payment/payment_service.h"

#include <algorithm>
#include <utility>

#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "online/session/session_hooks.h"

namespace qylvane {

PaymentService& PaymentService::State() { return engine::Runtime::Current().Get<PaymentService>(); }

int32_t PaymentService::Coin() {
  const User* user = SessionHooks::Current().User();
  return user ? user->coin : 0;
}

int32_t PaymentService::Dots() {
  const User* user = SessionHooks::Current().User();
  return user ? user->dot : 0;
}

void PaymentService::SetDots(int32_t amount) {
  if (User* user = SessionHooks::Current().User()) user->dot = amount;
  NotifyBalanceUpdated();
}

void PaymentService::SetCoin(int32_t amount) {
  if (User* user = SessionHooks::Current().User()) user->coin = amount;
  NotifyBalanceUpdated();
}

void PaymentService::UpdateBalance(const User& record) {
  if (User* user = SessionHooks::Current().User(); user && user != &record) {
    if (record.balanceKeys.dot) user->dot = record.dot;
    if (record.balanceKeys.coin) user->coin = record.coin;
  }
  NotifyBalanceUpdated();
}

void PaymentService::AddOnBalanceUpdatedListener(const void* target, std::string method, std::function<void()> action) {
  auto& listeners = State().onBalanceUpdatedListeners_;
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [&](const Listener& l) { return l.target == target && l.method == method; });
  if (it != listeners.end()) {
    it->action = std::move(action);
    return;
  }
  listeners.push_back({target, std::move(method), std::move(action)});
}

void PaymentService::RemoveOnBalanceUpdatedListener(const void* target, const std::string& method) {
  auto& listeners = State().onBalanceUpdatedListeners_;
  std::erase_if(listeners, [&](const Listener& l) { return l.target == target && l.method == method; });
}

void PaymentService::NotifyBalanceUpdated() {
  // A listener may add or remove listeners while it runs: walk a copy.
  const std::vector<Listener> listeners = State().onBalanceUpdatedListeners_;
  for (const Listener& listener : listeners) {
    if (listener.action) engine::LoggedCall([&] { return "Balance listener " + listener.method; }, listener.action);
  }
}

}  // namespace qylvane
