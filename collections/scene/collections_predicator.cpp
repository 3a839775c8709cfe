/*
 * Answers whether the collections scene may open and passes the menu's ready callback on to it. A
 * valid cached shop answers at once; otherwise CollectionsEntry repeats the server call and shows
 * the popup after the last failure.
 */
#include "collections/scene/collections_predicator.h"

#include <utility>

#include "collections/scene/collections_control.h"
#include "collections/scene/collections_entry.h"
#include "core/app/app_hooks.h"
#include "engine/core/time.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/server/qylvane_server.h"

namespace qylvane {

void CollectionsPredicator::CheckEnter(std::function<void(bool)> answer) {
  if (CollectionsEntry::ShopStillValid(UserShopCache::UserShopInfo(), engine::Time::Current().wallClock().LocalNow())) {
    // Here the answer runs inside this call; after a fetch it comes from the fetch's callback.
    answer(true);
    return;
  }
  GetUserShop(std::move(answer), kRetries);
}

void CollectionsPredicator::OnWaitForPrepare(std::function<void()> prepared) {
  // Replaces any callback still waiting there; the scene's Entry does not go on until one is set.
  CollectionsControl::PlayIntro() = std::move(prepared);
}

void CollectionsPredicator::GetUserShop(std::function<void(bool)> answer, int retryCount) {
  CollectionsEntry::FetchWithRetries(
      [](std::function<void()> succeeded, std::function<void()> failed) {
        // The error result is dropped, since each failure is retried alike.
        QylvaneServer::GetUserShop(false, true, std::move(succeeded),
                                   [failed = std::move(failed)](const QylvaneServer::ErrorResult&) { failed(); });
      },
      std::move(answer), retryCount,
      [] {
        AppHooks::PopupRequest request;
        request.titleKey = "system.error";
        request.textKey = "system.networkErrorNoReturn";
        AppHooks::Current().ShowPopup(request, nullptr);
      });
}

}  // namespace qylvane
