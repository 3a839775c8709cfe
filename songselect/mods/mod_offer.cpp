/*
 * Looks the product up and builds its offer; the null and empty-cost checks come first because
 * PriceToShow takes the dereferenced product info.
 */
#include "songselect/mods/mod_offer.h"

#include "online/payment/payment_service.h"
#include "songselect/mods/mod_table.h"

namespace qylvane {

std::optional<ModOffer> ModOffer::For(int32_t product) {
  const QylvaneProductInfo* info = PaymentService::GetProductInfoById(product);
  if (!info || info->costs.empty()) return std::nullopt;
  const PaymentService::Price price = PaymentService::PriceToShow(*info);
  return ModOffer{price.amount(), price.inCoins(), ModTable::NameKey(product)};
}

}  // namespace qylvane
