/*
 * Works out the lock's price, the hint to show and the state of a press-and-hold purchase. A hold
 * goes from Begin through HoldFrame calls until an event tells the caller to act. The caller then
 * answers with Succeed, or with StartRevert followed by RevertFrame calls until Reverted. The
 * money here is only counted for display; no payment is made.
 */
#include "songselect/lock/lock_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "online/payment/payment_service.h"

namespace qylvane {

LockPrice LockPrice::Of(const QylvaneProductInfo& product, const AutoUnlockinfo& unlockInfo) {
  LockPrice price;
  price.inCoins = !product.costs.empty() && product.costs.front().type == "coin";
  const PaymentService::Price charged = PaymentService::PriceOf(product, unlockInfo);
  price.amount = price.inCoins ? charged.coin : charged.dot;
  return price;
}

// "12|x&7" gives 12, -1 and 7. The loop also runs when start equals the size, so an empty text or
// a trailing separator yields an empty piece, which counts as -1.
std::set<int32_t> PreTaskIds(std::string_view preTask) {
  std::set<int32_t> ids;
  size_t start = 0;
  while (start <= preTask.size()) {
    size_t end = preTask.find_first_of("|&", start);
    if (end == std::string_view::npos) end = preTask.size();
    const std::string_view piece = preTask.substr(start, end - start);
    int32_t id = -1;
    const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (error != std::errc() || rest != piece.data() + piece.size() || piece.empty()) id = -1;
    ids.insert(id);
    start = end + 1;
  }
  return ids;
}

UnlockHint UnlockHint::For(int32_t productId, std::string_view preTask, const std::vector<Disc>& discs,
                           const std::function<bool(int32_t)>& owned) {
  if (preTask.empty()) return {};
  const std::set<int32_t> needed = PreTaskIds(preTask);
  // An unowned id from 10000 to 19999 wins over a disc hint, whatever order the text names them
  // in.
  for (int32_t id : needed) {
    if (id >= 10000 && id <= 19999 && !owned(id)) return {Kind::First20, {}};
  }
  for (const Disc& disc : discs) {
    if (disc.product == productId || (needed.count(disc.product) > 0 && !owned(disc.product))) {
      return {Kind::Disc, disc.name};
    }
  }
  return {};
}

// For a price of 100 the share is 13.98, rounded up to 14: a balance of 13 fails and 14 may start.
bool PurchaseHold::FastFail(int32_t price, int32_t owned) {
  return owned < static_cast<int64_t>(std::ceil(static_cast<double>(price) * kFastFailShare));
}

bool PurchaseHold::Begin(int32_t price, int32_t owned, float fromFill) {
  if (FastFail(price, owned)) return false;
  phase_ = Phase::Holding;
  price_ = price;
  owned_ = owned;
  spent_ = 0;
  startFill_ = fromFill;
  fill_ = fromFill;
  elapsed_ = 0;
  return true;
}

// Returning an event does not leave the Holding phase; the caller must follow with StartRevert,
// Succeed or Reset, or the next frame carries on with the hold.
PurchaseHold::Event PurchaseHold::HoldFrame(float deltaTime, bool touching) {
  if (phase_ != Phase::Holding) return Event::None;
  if (!touching && elapsed_ >= kReleaseGrace) return Event::Cancelled;
  elapsed_ += deltaTime;
  if (elapsed_ > timing_.purchaseSeconds) return Event::Complete;
  const float share = timing_.purchaseSeconds > 0 ? elapsed_ / timing_.purchaseSeconds : 1.0f;
  fill_ = startFill_ + (1 - startFill_) * std::clamp(timing_.purchase.Evaluate(share), 0.0f, 1.0f);
  // A price of one coin or dot is not counted down.
  if (price_ <= 1) return Event::None;
  const int32_t counted = static_cast<int32_t>(std::lrint(fill_ * static_cast<float>(price_)));
  // With a price of 300 and a balance of 100, the first count above 100 stops the display at 200
  // still to pay and a balance of 0.
  if (counted > owned_) {
    spent_ = owned_;
    shownPrice_ = price_ - owned_;
    shownBalance_ = 0;
    return Event::RanOut;
  }
  spent_ = counted;
  shownPrice_ = price_ - counted;
  shownBalance_ = owned_ - counted;
  return Event::None;
}

void PurchaseHold::StartRevert(int32_t spent, int32_t balanceNow) {
  phase_ = Phase::Reverting;
  spent_ = spent;
  owned_ = balanceNow;
  elapsed_ = 0;
  revertFrom_ = fill_;
}

PurchaseHold::Event PurchaseHold::RevertFrame(float deltaTime) {
  if (phase_ != Phase::Reverting) return Event::None;
  // Tested before time is added, so the final curve value is shown for a frame before Reset makes
  // the numbers whole.
  if (elapsed_ >= timing_.revertSeconds) {
    Reset();
    return Event::Reverted;
  }
  elapsed_ += deltaTime;
  const float r = timing_.revert.Evaluate(timing_.revertSeconds > 0 ? elapsed_ / timing_.revertSeconds : 1.0f);
  fill_ = revertFrom_ * (1 - std::clamp(r, 0.0f, 1.0f));
  if (price_ > 1) {
    // With a price of 300, 100 spent and r at 0.4, 40 comes back: the price shows 240 and the
    // balance is 60 short of whole.
    const int32_t back = static_cast<int32_t>(std::lrint(r * static_cast<float>(spent_)));
    shownPrice_ = price_ + back - spent_;
    shownBalance_ = owned_ + back - spent_;
  }
  return Event::None;
}

void PurchaseHold::Succeed(int32_t newBalance) {
  phase_ = Phase::Idle;
  fill_ = 1;
  shownPrice_ = 0;
  shownBalance_ = newBalance;
}

// price_ and owned_ are kept, so the shown price and balance return to their full values.
void PurchaseHold::Reset() {
  phase_ = Phase::Idle;
  fill_ = 0;
  spent_ = 0;
  shownPrice_ = price_;
  shownBalance_ = owned_;
  elapsed_ = 0;
}

}  // namespace qylvane
