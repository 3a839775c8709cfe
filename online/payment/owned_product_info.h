// How often the user has bought one good.
#pragma once

#include <cstdint>

#include "engine/text/json_field.h"

namespace qylvane {

struct OwnedProductInfo {
  int32_t goodId = 0;
  int32_t purchaseCount = 0;

  bool operator==(const OwnedProductInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("goodId", &OwnedProductInfo::goodId),
                             engine::Field("purchaseCount", &OwnedProductInfo::purchaseCount));
  }
};

}  // namespace qylvane
