// One item on offer in the user shop, priced in coins or dots.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct UserShopItem {
  std::string id;
  int32_t price = 0;
  bool isCoinPrice = false;

  bool operator==(const UserShopItem&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &UserShopItem::id), engine::Field("price", &UserShopItem::price),
                             engine::Field("isCoinPrice", &UserShopItem::isCoinPrice));
  }
};

}  // namespace qylvane
