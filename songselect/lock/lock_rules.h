// The purchasable lock's rules, without the tile: the price a locked song is offered at, the hint
// shown while it cannot be bought, and the press-and-hold that buys it on the locked-song panel.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/animation_curve.h"
#include "online/payment/qylvane_product_info.h"
#include "online/session/auto_unlock_info.h"

namespace qylvane {

// The lock's price in the currency of the product's first cost line. It is the purchase's own price
// (PaymentService::PriceOf), so what the panel shows is what the purchase charges: a dot price of the
// current auto-unlock product is lowered by the progress share, halves to even.
struct LockPrice {
  int32_t amount = 0;
  // The first cost line is in coins; else the price is in dots.
  bool inCoins = false;
  bool operator==(const LockPrice&) const = default;
  static LockPrice Of(const QylvaneProductInfo& product, const AutoUnlockinfo& unlockInfo);
};

// Every product id a pre-task names, split at '|' and '&'; a piece that is no integer counts as -1.
std::set<int32_t> PreTaskIds(std::string_view preTask);

// What the hint says: the first-twenty text, a disc's name, or nothing found ("???").
struct UnlockHint {
  enum class Kind { First20, Disc, Unknown };
  Kind kind = Kind::Unknown;
  std::string discName;
  bool operator==(const UnlockHint&) const = default;

  struct Disc {
    std::string name;
    int32_t product = -1;
  };
  // `discs` in catalogue order; `owned` answers whether a product is owned.
  static UnlockHint For(int32_t productId, std::string_view preTask, const std::vector<Disc>& discs,
                        const std::function<bool(int32_t)>& owned);
};

// The press-and-hold purchase of the locked-song panel, frame by frame: the ring's fill, the price and
// the balance shown while counting down and while counting back up. The screen plays the tweens and
// sounds at the events it is told of and calls the purchase when the hold completes.
// The hold's length and the revert's, with their curves over 0..1 (scene data).
struct PurchaseTiming {
  float purchaseSeconds = 2.5f;
  float revertSeconds = 0.5f;
  engine::AnimationCurve purchase = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve revert = engine::AnimationCurve::Linear(0, 0, 1, 1);
};

class PurchaseHold {
 public:
  static constexpr double kFastFailShare = 0.139811;
  // A release within this much of a hold's start does not cancel it.
  static constexpr float kReleaseGrace = 0.25f;

  using Timing = PurchaseTiming;
  enum class Phase { Idle, Holding, Reverting };
  enum class Event { None, Cancelled, RanOut, Complete, Reverted };

  PurchaseHold() = default;
  explicit PurchaseHold(Timing timing) : timing_(std::move(timing)) {}

  // Too little money for even the first part of the price: the hold does not start.
  static bool FastFail(int32_t price, int32_t owned);

  // A press: starts the hold from the ring's fill, false (nothing changes) on a fast fail.
  bool Begin(int32_t price, int32_t owned, float fromFill);
  // One frame of the hold; `touching` is whether any touch is on the screen.
  Event HoldFrame(float deltaTime, bool touching);
  // Counting back from `spent` against the current balance (a cancel, a refused purchase, running out).
  void StartRevert(int32_t spent, int32_t balanceNow);
  // One frame of the revert; Reverted in its last frame, after which the price and balance are whole.
  Event RevertFrame(float deltaTime);
  // The purchase went through: nothing to pay any more, the ring full.
  void Succeed(int32_t newBalance);
  void Reset();

  Phase phase() const { return phase_; }
  float fill() const { return fill_; }
  int32_t spent() const { return spent_; }
  int32_t price() const { return price_; }
  int32_t shownPrice() const { return shownPrice_; }
  int32_t shownBalance() const { return shownBalance_; }

 private:
  Timing timing_;
  Phase phase_ = Phase::Idle;
  int32_t price_ = 0;
  int32_t owned_ = 0;
  int32_t spent_ = 0;
  int32_t shownPrice_ = 0;
  int32_t shownBalance_ = 0;
  float startFill_ = 0;
  float fill_ = 0;
  float elapsed_ = 0;
  float revertFrom_ = 0;
};

}  // namespace qylvane
