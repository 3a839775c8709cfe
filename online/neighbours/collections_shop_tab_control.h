// The user shop's stored state, which the collections' shop tab shows: written by every "get_user_shop"
// answer that carries a shop, cleared at logout. The tab itself lives in a later library; this is the
// part the online services need. A runtime service.
#pragma once

#include <optional>

#include "engine/core/runtime.h"
#include "online/neighbours/user_shop_info.h"

namespace qylvane {

class CollectionsShopTabControl {
 public:
  // None until a shop arrived, and again after a logout.
  static const std::optional<qylvane::UserShopInfo>& UserShopInfo() { return State().userShopInfo_; }
  static void SetUserShopInfo(std::optional<qylvane::UserShopInfo> info) { State().userShopInfo_ = std::move(info); }

 private:
  static CollectionsShopTabControl& State() { return engine::Runtime::Current().Get<CollectionsShopTabControl>(); }
  std::optional<qylvane::UserShopInfo> userShopInfo_;
};

}  // namespace qylvane
