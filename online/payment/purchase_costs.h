// One price line of a shop good: a currency ("coin" or "dot"; other types count for nothing) and an
// amount.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct PurchaseCosts {
  std::string type;
  int32_t amount = 0;

  bool operator==(const PurchaseCosts&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("type", &PurchaseCosts::type),
                             engine::Field("amount", &PurchaseCosts::amount));
  }
};

}  // namespace qylvane
