// What the purchase confirmation of a locked mod offers: the price by the shop's one price rule
// (PaymentService::PriceToShow, which the purchase also checks), its currency and the mod's name key.
// None when the product is unknown or has no cost at all, so that no window offers a price that does
// not exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qylvane {

struct ModOffer {
  int32_t amount = 0;
  bool isCoin = false;
  std::string nameKey;

  static std::optional<ModOffer> For(int32_t product);
};

}  // namespace qylvane
