// One good of the in-game shop: its price lines and sale factor, the tracks it unlocks, how often it may
// be bought and what must be owned first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/json_field.h"
#include "online/payment/purchase_costs.h"

namespace qylvane {

struct QylvaneProductInfo {
  int32_t id = 0;
  std::vector<PurchaseCosts> costs;
  // Applied to the summed costs; 1 is full price.
  float onSalePercent = 0.0f;
  // Level ids joined by ";" for goods that unlock tracks; empty otherwise.
  std::string content;
  // Negative: unlimited.
  int32_t getLimit = 0;
  // Good ids: alternatives split by "|", each a set joined by "&"; empty means none.
  std::string preTask;

  bool operator==(const QylvaneProductInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &QylvaneProductInfo::id),
                             engine::Field("costs", &QylvaneProductInfo::costs),
                             engine::Field("onSalePercent", &QylvaneProductInfo::onSalePercent),
                             engine::Field("content", &QylvaneProductInfo::content),
                             engine::Field("getLimit", &QylvaneProductInfo::getLimit),
                             engine::Field("preTask", &QylvaneProductInfo::preTask));
  }
};

}  // namespace qylvane
