/*
 * Judges whether a cached shop record is still usable and drives a fetch that starts itself again
 * from its own failure callback.
 */
#include "collections/scene/collections_entry.h"

#include <utility>

namespace qylvane {

bool CollectionsEntry::ShopStillValid(const std::optional<UserShopInfo>& shop, engine::LocalDateTime now) {
  // A missing record or a missing refresh time counts as expired.
  return shop && shop->refreshDateTime && !(*shop->refreshDateTime < now);
}

void CollectionsEntry::FetchWithRetries(Fetch fetch, std::function<void(bool)> answer, int retryCount,
                                        std::function<void()> gaveUp) {
  // Copied because the failure callback needs it for the next try. A retryCount of 3 gives tries
  // with 3, 2, 1 and 0, four in all.
  Fetch again = fetch;
  fetch([answer] { answer(true); },
        [again = std::move(again), answer, retryCount, gaveUp = std::move(gaveUp)] {
          if (retryCount > 0) {
            FetchWithRetries(again, answer, retryCount - 1, gaveUp);
            return;
          }
          answer(false);
          if (gaveUp) gaveUp();
        });
}

}  // namespace qylvane
