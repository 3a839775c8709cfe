// The user shop as the game server offers it: the regular and the newcomer's items, and when the offer
// is renewed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/text/date_time.h"
#include "engine/text/json_field.h"
#include "online/neighbours/user_shop_item.h"

namespace qylvane {

struct UserShopInfo {
  std::vector<UserShopItem> shop;
  std::vector<UserShopItem> newcomerShop;
  bool enableNewcomerFeature = false;
  std::string refreshTime;
  // Not in the JSON: `refreshTime` read as a local date-time by the command that fetched the shop.
  std::optional<engine::LocalDateTime> refreshDateTime;
  bool refreshed = false;

  bool operator==(const UserShopInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("shop", &UserShopInfo::shop), engine::Field("newcomerShop", &UserShopInfo::newcomerShop),
        engine::Field("enableNewcomerFeature", &UserShopInfo::enableNewcomerFeature),
        engine::Field("refreshTime", &UserShopInfo::refreshTime), engine::Field("refreshed", &UserShopInfo::refreshed));
  }
};

}  // namespace qylvane
