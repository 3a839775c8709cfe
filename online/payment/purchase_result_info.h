// The answer of a purchase: the tracks and items it unlocked, the new balances, the auto-unlock state
// and the goods unlocked along with it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/json_field.h"
#include "online/payment/new_level_info.h"
#include "online/payment/owned_item_info.h"

namespace qylvane {

struct PurchaseResultInfo {
  std::vector<NewLevelInfo> newLevels;
  std::vector<OwnedItemInfo> newItems;
  int32_t newDots = 0;
  int32_t newCoins = 0;
  int32_t currentUnlockProduct = 0;
  float unlockProgress = 0.0f;
  std::vector<int32_t> unlockedProducts;

  // Not in the JSON: whether the answer carried each balance, so that an answer without one leaves
  // that balance as it is instead of zeroing it. Filled by the command that reads the answer.
  bool hasNewDots = true;
  bool hasNewCoins = true;

  bool operator==(const PurchaseResultInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("newLevels", &PurchaseResultInfo::newLevels),
                             engine::Field("newItems", &PurchaseResultInfo::newItems),
                             engine::Field("newDots", &PurchaseResultInfo::newDots),
                             engine::Field("newCoins", &PurchaseResultInfo::newCoins),
                             engine::Field("currentUnlockProduct", &PurchaseResultInfo::currentUnlockProduct),
                             engine::Field("unlockProgress", &PurchaseResultInfo::unlockProgress),
                             engine::Field("unlockedProducts", &PurchaseResultInfo::unlockedProducts));
  }
};

}  // namespace qylvane
