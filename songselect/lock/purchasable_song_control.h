// The lock on a locked song's tile that a shop product sells: it knows the product and the price it is
// offered at, the hint shown while it cannot be bought yet, buys it for the locked-song panel, and once
// the song is owned puts the unlock-confirmation mark in its place and goes. A product of several songs
// (a disc) replaces the lock as soon as it becomes owned, while the grid lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "online/payment/payment_service.h"
#include "online/payment/qylvane_product_info.h"
#include "songselect/grid/level_item.h"
#include "songselect/lock/lock_rules.h"

namespace qylvane {

class PurchasableSongControl : public engine::Behaviour {
 public:
  static constexpr const char* kHintFailed = "Cannot get unlock hint.";

  // The template's: the buyer of the product (its events bound to PurchaseOk / PurchaseFail by Init),
  // and the maker of the confirmation mark under the tile's cover with its key.
  engine::Ref<PaymentService> paymentService;
  std::function<void(LevelItem& tile, const std::string& key)> lockToCheck;

  void Init(LevelItem& tile, const QylvaneProductInfo& product);
  void UpdatePrice();
  // The product sells this one song.
  bool AllowBuyDirectly() const;
  bool CanPurchaseNow() const;
  std::string GetUnlockHint() const;
  // Answers false at once, sending nothing, when the balance is short of the price.
  void Purchase(std::function<void(bool)> callback);
  void PurchaseOk();
  void PurchaseFail();
  // Replaces the lock with the confirmation mark, once.
  void PlayUnlockAnim();
  void CheckIfAlreadyUnlocked();

  const QylvaneProductInfo& ProductInfo() const { return productInfo_; }
  int32_t Price() const { return price_.amount; }
  // The price is in coins (else dots).
  bool IsPaid() const { return price_.inCoins; }
  bool isPaid() const { return isPaid_; }
  LevelItem* levelItem() const { return levelItem_.Get(); }
  // The balance in the price's currency.
  int32_t Balance() const;

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<LevelItem> levelItem_;
  QylvaneProductInfo productInfo_;
  LockPrice price_;
  bool isPaid_ = false;
  bool listening_ = false;
  std::function<void(bool)> callback_;
};

}  // namespace qylvane
