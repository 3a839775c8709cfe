// The cached user-shop record, which the collections' shop tab shows: written by every "get_user_shop"
// answer that carries a shop, cleared at logout; the start scene, the collections entry and the main
// menu's hint dot read it too. A runtime service.
#pragma once

#include <optional>

#include "engine/core/runtime.h"
#include "online/neighbours/user_shop_info.h"

namespace qylvane {

class UserShopCache {
 public:
  // None until a shop arrived, and again after a logout.
  static const std::optional<qylvane::UserShopInfo>& UserShopInfo() { return State().userShopInfo_; }
  static void SetUserShopInfo(std::optional<qylvane::UserShopInfo> info) { State().userShopInfo_ = std::move(info); }

 private:
  static UserShopCache& State() { return engine::Runtime::Current().Get<UserShopCache>(); }
  std::optional<qylvane::UserShopInfo> userShopInfo_;
};

}  // namespace qylvane
