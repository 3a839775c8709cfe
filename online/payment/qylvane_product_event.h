// A product group of the in-game shop with its goods.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/json_field.h"
#include "online/payment/qylvane_product_info.h"

namespace qylvane {

struct QylvaneProductEvent {
  int32_t eventId = 0;
  std::vector<QylvaneProductInfo> goods;

  bool operator==(const QylvaneProductEvent&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("eventId", &QylvaneProductEvent::eventId),
                             engine::Field("goods", &QylvaneProductEvent::goods));
  }
};

}  // namespace qylvane
