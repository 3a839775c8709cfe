/*
 * Shows the user shop's items and keeps them in step with the cached UserShopInfo. Start sets up
 * the newcomer shop and, unless that stands in for the normal list, builds the list and starts
 * AutoRefetch, which waits for the refresh time and fetches again. A successful refresh leads to
 * Rebuild, which fades the old views out and new ones in. Two flags keep the routines apart:
 * onRefresh_ is held during a refresh request, onReload_ during a rebuild or the closing of the
 * newcomer shop.
 */
#include "collections/shop/collections_shop_tab_control.h"

#include <utility>

#include "collections/scene/collections_control.h"
#include "core/app/app_hooks.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

namespace {

struct ShopCommands {
  CollectionsShopTabControl::Fetch fetch;
  CollectionsShopTabControl::Purchase purchase;
};

ShopCommands& Commands() { return engine::Runtime::Current().Get<ShopCommands>(); }

engine::LocalDateTime Now() { return engine::Time::Current().wallClock().LocalNow(); }

// Null when the view is null or has no fade component, so callers must test the result.
ShopItemFadeInOut* FadeOf(const engine::Ref<ShopItem>& view) {
  return view ? view->gameObject().GetComponent<ShopItemFadeInOut>() : nullptr;
}

// Takes a null fade, so the result of FadeOf can be passed straight in.
void Touchable(ShopItemFadeInOut* fade, bool touchable) {
  if (fade && fade->canvasGroup) fade->canvasGroup->SetBlocksRaycasts(touchable);
}

// Chooses by the id alone: a bio pair first, then the "layout." prefix, and a vertical
// illustration for the rest. Searching backwards from position 0 can match only at the very start.
ShopRules::View SlotView(const std::string& id) {
  if (ShopRules::IsBioPair(id)) return ShopRules::View::BioPair;
  if (id.rfind("layout.", 0) == 0) return ShopRules::View::Layout;
  return ShopRules::View::VerticalIllustration;
}

}  // namespace

const std::optional<qylvane::UserShopInfo>& CollectionsShopTabControl::UserShopInfo() {
  return UserShopCache::UserShopInfo();
}

void CollectionsShopTabControl::SetUserShopInfo(std::optional<qylvane::UserShopInfo> info) {
  UserShopCache::SetUserShopInfo(std::move(info));
}

// Passing empty functions brings the server calls back.
void CollectionsShopTabControl::SetCommands(Fetch fetch, Purchase purchase) {
  Commands().fetch = std::move(fetch);
  Commands().purchase = std::move(purchase);
}

void CollectionsShopTabControl::Send(bool refresh, std::function<void()> done, std::function<void(int32_t)> failed) {
  // Both routes hand failed a plain code, so callers need not know which one ran.
  if (const Fetch& fetch = Commands().fetch) {
    fetch(refresh, std::move(done), std::move(failed));
    return;
  }
  QylvaneServer::GetUserShop(refresh, true, std::move(done),
                             [failed = std::move(failed)](const QylvaneServer::ErrorResult& e) { failed(e.code); });
}

void CollectionsShopTabControl::Buy(const std::string& itemId, std::function<void()> done,
                                    std::function<void(int32_t)> failed) {
  if (const Purchase& purchase = Commands().purchase) {
    purchase(itemId, std::move(done), std::move(failed));
    return;
  }
  QylvaneServer::BuyUserShopItem(itemId, std::move(done),
                                 [failed = std::move(failed)](const QylvaneServer::ErrorResult& e) { failed(e.code); });
}

void CollectionsShopTabControl::ShowNetworkError() {
  AppHooks::PopupRequest request;
  request.titleKey = "system.error";
  request.textKey = "system.networkErrorNoReturn";
  AppHooks::Current().ShowPopup(request, nullptr);
}

void CollectionsShopTabControl::Start() {
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  newcomerShown_ = SetUpNewcomerShop();
  // With the feature enabled, the newcomer shop stands alone with its hint; the list, the refresh
  // bar and AutoRefetch then wait for CloseNewcomerShop.
  const bool hintOnly = newcomerShown_ && info && info->enableNewcomerFeature;
  if (newcomerShopHint) newcomerShopHint->SetActive(hintOnly);
  if (refreshBar) refreshBar->SetActive(!hintOnly);
  if (!hintOnly) {
    // The first list appears at once and takes touches; rebuilds pass 0 and fade in.
    BuildList(1);
    UpdateRefreshTexts();
    StartRoutine(AutoRefetch(), "CollectionsShopTabControl.Refetch");
  }
  // BuildList lays out too, but it may be skipped or return early, and the newcomer parts need
  // placing in either case.
  LayOut();
  const User* user = SessionHooks::Current().User();
  if (user && info) {
    SaveManagement& save = SaveManagement::Current();
    const std::string waiting = SaveManagement::ShopRefreshKey(user->_id);
    // A 1 under this key makes this visit store the shop's refresh time; writing 0 afterwards
    // keeps later visits from repeating it.
    if (save.LoadInt(waiting, 0) == 1) {
      save.SaveString(SaveManagement::ShopRefreshTimeKey(user->_id), info->refreshTime);
      save.SaveInt(waiting, 0);
    }
  }
}

bool CollectionsShopTabControl::SetUpNewcomerShop() {
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  const User* user = SessionHooks::Current().User();
  // Without a record or a user, nothing counts as owned.
  newcomerOwned_ = info && user ? ShopRules::NewcomerOwned(info->newcomerShop, user->getItems) : 0;
  const bool shown = info && ShopRules::NewcomerShown(newcomerOwned_) && !info->newcomerShop.empty();
  if (newcomerShop) newcomerShop->SetActive(shown);
  // Without slots or a view factory nothing is filled, but the result still tells whether the shop
  // is shown.
  if (!shown || !newcomerSlots || !makeView) return shown;
  // Taken now because the purchase callback runs later, when the cache may hold another record.
  const bool closes = info->enableNewcomerFeature;
  for (int slot = 0; slot < ShopRules::NewcomerSlotsFilled(info->newcomerShop); ++slot) {
    const UserShopItem& entry = info->newcomerShop[slot];
    ShopItem& view = makeView(SlotView(entry.id), *newcomerSlots, slot);
    std::function<void()> reload = ReloadOf(ShopRules::NewcomerSlotTab(slot));
    view.SetInfo(*this, entry, kit::Bound(*this, [reload, closes](CollectionsShopTabControl& tab) {
      if (reload) reload();
      if (!closes) return;
      // Counts on from what was owned at the start. If all but one were owned, the next purchase
      // starts the closing.
      if (++tab.newcomerOwned_ >= ShopRules::kNewcomerSlots)
        tab.StartRoutine(tab.CloseNewcomerShop(), "CollectionsShopTabControl.CloseNewcomer");
    }));
    newcomerViews_.emplace_back(&view);
  }
  return shown;
}

// The tab or callback is looked up when the result runs, not here, so it may be wired up after
// this call; one that is not set is skipped.
std::function<void()> CollectionsShopTabControl::ReloadOf(ShopRules::Tab tab) {
  return kit::Bound(*this, [tab](CollectionsShopTabControl& shop) {
    switch (tab) {
      case ShopRules::Tab::Bio:
        if (shop.bioTabControl) shop.bioTabControl->Reload();
        break;
      case ShopRules::Tab::Illustration:
        if (shop.reloadIllustrations) shop.reloadIllustrations();
        break;
      case ShopRules::Tab::Layout:
        if (shop.reloadLayouts) shop.reloadLayouts();
        break;
    }
  });
}

// Makes a view for each shop item and appends it to views_, so a rebuild must call ClearList
// first. Layout's entries are matched to the shop's items by index. For a single item, two grouped
// ones and another single, the slots are 0, then 0 and 1 inside the group at row 1, then 2.
void CollectionsShopTabControl::BuildList(float alpha) {
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  if (!info || !content || !makeView) return;
  const std::vector<ShopRules::Placed> placed = ShopRules::Layout(info->shop);
  engine::RectTransform* group = nullptr;
  int row = 0;
  int half = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    engine::RectTransform* parent = content.Get();
    int slot = row;
    if (placed[i].inGroup) {
      // Made at the first grouped item and counted as one row, however many views it holds.
      // Without makeGroup the views go straight under the content.
      if (!group && makeGroup) {
        group = &makeGroup(*content, row++);
        // The group's holder of the two views is its second child; the row itself is its parent.
        group_ = group->gameObject().parent();
      }
      parent = group ? group : content.Get();
      slot = half++;
    } else {
      ++row;
    }
    ShopItem& view = makeView(placed[i].view, *parent, slot);
    view.SetInfo(*this, info->shop[i], ReloadOf(ShopRules::AfterPurchase(info->shop[i].id)));
    if (ShopItemFadeInOut* fade = view.gameObject().GetComponent<ShopItemFadeInOut>()) {
      if (fade->canvasGroup) fade->canvasGroup->SetAlpha(alpha);
      // Views built at alpha 0 ignore touches until FadeIn turns them on.
      Touchable(fade, alpha > 0);
    }
    views_.emplace_back(&view);
  }
  LayOut();
}

// Stacks the active parts downwards, 20 apart, and sets the content's height to fit. Two parts 100
// and 200 high land at -20 and -140 and give a height of 360.
void CollectionsShopTabControl::LayOut() {
  if (!content) return;
  constexpr float kGap = 20;
  float cursor = kGap;
  const auto place = [&](engine::GameObject* object) {
    // An inactive part takes no room, so LayOut must run again after a part is switched on or off.
    if (!object || !object->activeSelf()) return;
    engine::RectTransform& rect = engine::RectTransform::Of(*object);
    rect.SetAnchoredPosition({rect.anchoredPosition().x, -cursor});
    cursor += rect.sizeDelta().y + kGap;
  };
  place(newcomerShop.Get());
  place(newcomerShopHint.Get());
  place(refreshBar.Get());
  // Grouped views share one row, placed where the first of them stands in the list; the others add
  // nothing.
  bool groupPlaced = false;
  for (const engine::Ref<ShopItem>& view : views_) {
    if (!view) continue;
    engine::GameObject& object = view->gameObject();
    if (object.parent() == &content->gameObject()) {
      place(&object);
    } else if (!groupPlaced) {
      place(group_.Get());
      groupPlaced = true;
    }
  }
  content->SetSizeDelta({content->sizeDelta().x, cursor});
}

void CollectionsShopTabControl::ClearList() {
  for (const engine::Ref<ShopItem>& view : views_) {
    // Only direct children of the content are destroyed singly; grouped views go with group_
    // below.
    if (view && view->gameObject().parent() == &content->gameObject()) engine::Destroy(&view->gameObject());
  }
  if (group_) engine::Destroy(group_.Get());
  group_ = nullptr;
  views_.clear();
}

void CollectionsShopTabControl::UpdateRefreshTexts() {
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  if (!info) return;
  if (refreshTimeText && info->refreshDateTime) {
    const ShopRules::RefreshText text = ShopRules::RefreshCountdown(*info->refreshDateTime, Now());
    std::vector<TextValue> args(text.args.begin(), text.args.end());
    refreshTimeText->SetText(MultiLanguageService::FormatLocaleText(text.key, args));
  }
  // The button stays off while the record is marked as refreshed, the same mark that makes
  // UpdateShop refuse.
  if (refreshButton) refreshButton->SetInteractable(!info->refreshed);
  if (refreshButtonText) {
    refreshButtonText->SetText(MultiLanguageService::GetLocaleText(info->refreshed ? "collections.shop.refreshed"
                                                                                   : "collections.shop.refresh"));
  }
}

void CollectionsShopTabControl::UpdateShop(bool refresh) {
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  // The refreshed mark stops only a call that asks for a refresh; a running request stops either
  // kind.
  if ((refresh && info && info->refreshed) || onRefresh_) return;
  onRefresh_ = true;
  Send(refresh,
       kit::Bound(*this,
                  [](CollectionsShopTabControl& tab) {
                    // Cleared on failure too, since AutoRefetch waits on this flag and UpdateShop
                    // refuses while it is set.
                    tab.onRefresh_ = false;
                    tab.UpdateRefreshTexts();
                    tab.Reload();
                  }),
       kit::Bound(*this, [](CollectionsShopTabControl& tab, int32_t) {
         tab.onRefresh_ = false;
         ShowNetworkError();
       }));
}

// May be called while a rebuild runs, as Rebuild waits for onReload_ to clear.
void CollectionsShopTabControl::Reload() { StartRoutine(Rebuild(), "CollectionsShopTabControl.Rebuild"); }

void CollectionsShopTabControl::StoreSeenRefreshTime() {
  const User* user = SessionHooks::Current().User();
  const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
  if (user && info)
    SaveManagement::Current().SaveString(SaveManagement::ShopRefreshTimeKey(user->_id), info->refreshTime);
}

// Runs for as long as the record has a refresh time and ends otherwise. Each turn either waits
// towards that time and updates the texts, or fetches once the time has come.
engine::Routine CollectionsShopTabControl::AutoRefetch() {
  while (true) {
    const std::optional<qylvane::UserShopInfo>& info = UserShopInfo();
    if (!info || !info->refreshDateTime) co_return;
    if (Now() < *info->refreshDateTime) {
      co_await engine::WaitSeconds(ShopRules::CountdownWait(*info->refreshDateTime, Now()));
      UpdateRefreshTexts();
      // The time is tested again after the wait, so waking too early only leads to another wait.
      continue;
    }
    engine::WaitUntil idle([this] { return !onRefresh_; });
    co_await idle;
    // Read again, because the request waited for may already have brought a newer record, and then
    // no fetch is needed.
    const std::optional<qylvane::UserShopInfo>& due = UserShopInfo();
    if (due && due->refreshDateTime && !(Now() < *due->refreshDateTime)) {
      onRefresh_ = true;
      // Owned jointly with the callbacks, so an answer that comes after this routine has gone
      // still has somewhere to write. Empty means no answer yet.
      auto outcome = std::make_shared<std::optional<bool>>();
      Send(
          false, [outcome] { *outcome = true; }, [outcome](int32_t) { *outcome = false; });
      engine::WaitUntil answered([outcome] { return outcome->has_value(); });
      co_await answered;
      onRefresh_ = false;
      if (**outcome) {
        UpdateRefreshTexts();
        Reload();
      } else {
        co_await engine::WaitSeconds(kFailedRefetchPause);
      }
    }
    // A record that is still due would send the loop straight into another fetch, so it pauses
    // first.
    const std::optional<qylvane::UserShopInfo>& after = UserShopInfo();
    if (after && after->refreshDateTime && !(Now() < *after->refreshDateTime))
      co_await engine::WaitSeconds(kRefetchPause);
  }
}

// Replaces the list in stages: fade out, clear, build hidden, fade in. It first waits for an
// earlier rebuild or a newcomer closing to end, as those change the same views.
engine::Routine CollectionsShopTabControl::Rebuild() {
  engine::WaitUntil free([this] { return !onReload_; });
  co_await free;
  onReload_ = true;
  ++rebuilds_;
  kit::InputLock lock = kit::InputLock::Take();
  // Copied so the loop does not walk views_ itself across its waits.
  const std::vector<engine::Ref<ShopItem>> old = views_;
  for (const engine::Ref<ShopItem>& view : old) {
    ShopItemFadeInOut* fade = FadeOf(view);
    if (!fade) continue;
    // Touches go before the fade, so an item on its way out cannot be tapped.
    Touchable(fade, false);
    if (fade->outAnim) fade->outAnim->Play();
    // Staggers the fades: with five views they start at 0, 0.1, 0.2, 0.3 and 0.4 s, and the input
    // lock is released at 0.5 s.
    co_await engine::WaitSeconds(0.1);
  }
  lock.Release();
  // Gives the last view more time to fade before ClearList destroys it.
  co_await engine::WaitSeconds(0.5);
  ClearList();
  co_await engine::NextFrame();
  BuildList(0);
  co_await FadeIn();
  onReload_ = false;
  // Stored once the new list has been shown, not when its record arrived.
  StoreSeenRefreshTime();
}

// Waits for the pictures of the whole list before the first fade, so items appear in list order
// and not in loading order. A view that has become null counts as settled. Touches return to the
// whole list together at the end.
engine::Routine CollectionsShopTabControl::FadeIn() {
  const std::vector<engine::Ref<ShopItem>> shown = views_;
  for (const engine::Ref<ShopItem>& view : shown) {
    // A picture that fails to load ends the wait as a loaded one does.
    engine::WaitUntil settled([view] { return !view || view->PictureSettled(); });
    co_await settled;
  }
  for (const engine::Ref<ShopItem>& view : shown) {
    if (ShopItemFadeInOut* fade = FadeOf(view); fade && fade->inAnim) fade->inAnim->Play();
    co_await engine::WaitSeconds(0.1);
  }
  co_await engine::WaitSeconds(0.5);
  for (const engine::Ref<ShopItem>& view : shown) Touchable(FadeOf(view), true);
}

// Started by the purchase that fills the newcomer shop: fetches a new record, hides the newcomer
// parts, then opens the normal shop or, on failure, shows the error and goes back. onReload_ and
// the input lock are held from the request to the end of either path, so a rebuild asked for
// meanwhile waits.
engine::Routine CollectionsShopTabControl::CloseNewcomerShop() {
  engine::WaitUntil free([this] { return !onReload_; });
  co_await free;
  onReload_ = true;
  kit::InputLock lock = kit::InputLock::Take();
  auto outcome = std::make_shared<std::optional<bool>>();
  // Sent before the fixed waits, so the request uses those 2.6 s; an answer within them adds no
  // delay at the later wait.
  Send(
      false, [outcome] { *outcome = true; }, [outcome](int32_t) { *outcome = false; });
  co_await engine::WaitSeconds(2);
  co_await engine::WaitSeconds(0.6);
  if (newcomerShop) newcomerShop->SetActive(false);
  if (newcomerShopHint) newcomerShopHint->SetActive(false);
  newcomerShown_ = false;
  // Closes the gap left by the two hidden parts while the answer may still be on its way.
  LayOut();
  engine::WaitUntil answered([outcome] { return outcome->has_value(); });
  co_await answered;
  if (!**outcome) {
    auto closed = std::make_shared<bool>(false);
    AppHooks::PopupRequest request;
    request.titleKey = "system.error";
    request.textKey = "system.networkErrorNoReturn";
    AppHooks::Current().ShowPopup(request, [closed](int) { *closed = true; });
    engine::WaitUntil popupClosed([closed] { return *closed; });
    co_await popupClosed;
    lock.Release();
    onReload_ = false;
    // Leaves the tab as the back key would.
    if (CollectionsControl* scene = CollectionsControl::Instance()) scene->Back();
    co_return;
  }
  // From here the tab takes on the state that Start gives it without the hint: bar, texts, list
  // and the refetch loop.
  if (refreshBar) refreshBar->SetActive(true);
  UpdateRefreshTexts();
  LayOut();
  co_await engine::NextFrame();
  BuildList(0);
  co_await FadeIn();
  lock.Release();
  // Start left this loop out while the hint was shown, so no second one runs beside it.
  StartRoutine(AutoRefetch(), "CollectionsShopTabControl.Refetch");
  onReload_ = false;
}

}  // namespace qylvane
