// The collections' entry rules, which the main menu's check runs before it switches to the scene: the
// cached user-shop record still holds while its refresh time has not passed (a record due this very
// second still counts); otherwise the shop is fetched, retried at once up to the given count, and the
// main menu hears once whether it may enter.
#pragma once

#include <functional>
#include <optional>

#include "engine/text/date_time.h"
#include "online/neighbours/user_shop_info.h"

namespace qylvane {

class CollectionsEntry {
 public:
  // One fetch: exactly one of its callbacks runs.
  using Fetch = std::function<void(std::function<void()> succeeded, std::function<void()> failed)>;

  static bool ShopStillValid(const std::optional<UserShopInfo>& shop, engine::LocalDateTime now);
  // Fetches through `fetch` until one succeeds (answer true) or `retryCount` retries failed too (answer
  // false, then `gaveUp`, the error popup).
  static void FetchWithRetries(Fetch fetch, std::function<void(bool)> answer, int retryCount,
                               std::function<void()> gaveUp);
};

}  // namespace qylvane
