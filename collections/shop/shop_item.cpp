/*
 * Fills a shop view from its entry and carries a purchase from the click to the answer. SetInfo
 * stores the entry, picks the price or the sold mark, then lets the kind's OnSetInfo write its
 * texts and start its picture. Unlock checks the balance and sends the purchase, whose answer
 * returns through OnBought or OnRefused. SetInfo has to run first, since each later step reads the
 * stored entry. Ownership is read from the session user's getItems, the same list that a purchase
 * extends.
 */
#include "collections/shop/shop_item.h"

#include "collections/shop/collections_shop_tab_control.h"
#include "collections/shop/shop_rules.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

// Appends without looking for an entry of the same id. The amount of 1 matters, because a bio
// title counts as held only above 0.
void GrantOne(User& user, const std::string& id) { user.getItems.push_back({id, 1}); }

// The key is made from both the item and the user. A key already present keeps its value, so
// granting an item again can't raise a flag that was since lowered.
void RaiseFlag(const User& user, const std::string& id) {
  const std::string key = SaveManagement::GetNewItemKey(id, user._id);
  SaveManagement& save = SaveManagement::Current();
  if (!save.HasKey(key)) save.SaveBool(key, true);
}

}  // namespace

// The fields are stored before CheckIfItemOwned and OnSetInfo, which both read shopItem_. For an
// owned entry the price and currency marks keep their former state, as their button is hidden.
void ShopItem::SetInfo(CollectionsShopTabControl& shop, const UserShopItem& item, std::function<void()> onUnlock) {
  shop_ = &shop;
  shopItem_ = item;
  onUnlock_ = std::move(onUnlock);
  const bool owned = CheckIfItemOwned();
  Show(unlockButton, !owned);
  Show(unlockedButton, owned);
  Show(soldCover, owned);
  if (!owned) {
    SetText(priceText, std::to_string(item.price));
    Show(buyButtonCoinIcon, item.isCoinPrice);
    Show(buyButtonDotIcon, !item.isCoinPrice);
  }
  OnSetInfo();
}

// Without a session user nothing counts as owned, so the view offers the buy button.
bool ShopItem::CheckIfItemOwned() const {
  const User* user = SessionHooks::Current().User();
  return user && ShopRules::Owned(shopItem_.id, user->getItems);
}

void ShopItem::AddItems() {
  User* user = SessionHooks::Current().User();
  if (!user) return;
  // "bio.a;bio.b" adds "bio.a.1" and "bio.b.2" but flags only "bio.b.2"; any id outside the "bio."
  // prefix is added and flagged as it stands.
  for (const std::string& id : ShopRules::Grants(shopItem_.id)) GrantOne(*user, id);
  RaiseFlag(*user, ShopRules::FlaggedId(shopItem_.id));
}

void ShopItem::Unlock() {
  const int32_t balance = shopItem_.isCoinPrice ? PaymentService::Coin() : PaymentService::Dots();
  // A balance equal to the price is enough. This check only spares a request: the server may still
  // refuse with code 4, which ends in the same animation.
  if (!ShopRules::CanAfford(balance, shopItem_.price)) {
    PlayNotEnough();
    return;
  }
  CollectionsShopTabControl::Buy(shopItem_.id, kit::Bound(*this, &ShopItem::OnBought),
                                 kit::Bound(*this, [](ShopItem& view, int32_t code) { view.OnRefused(code); }));
}

void ShopItem::OnBought() {
  // The items are added before onUnlock_ runs, so a tab reloaded by that callback already finds
  // them.
  AddItems();
  Show(unlockButton, false);
  Show(unlockedButton, true);
  if (soldCover) {
    Show(soldCover, true);
    if (soldAnim) soldAnim->Play();
  }
  if (onUnlock_) onUnlock_();
}

void ShopItem::OnRefused(int32_t code) {
  // Code 4 plays the animation, -1 shows the network error and 2 fetches the list again; other
  // codes from 0 up change nothing on screen.
  const ShopRules::Refusal refusal = ShopRules::RefusalOf(code);
  if (refusal.notEnoughAnimation) PlayNotEnough();
  if (refusal.networkError) CollectionsShopTabControl::ShowNetworkError();
  if (refusal.refetch) {
    if (CollectionsShopTabControl* tab = shop()) tab->UpdateShop(false);
  }
}

void ShopItem::PlayNotEnough() {
  // Counted even when the view has no animation.
  ++notEnoughPlays_;
  if (notEnoughAnim) notEnoughAnim->Play();
}

void ShopBioItem::OnSetInfo() {
  const ShopRules::Pair pair = ShopRules::SplitPair(shopItem().id);
  SetText(title1Text, pair.first.empty() ? std::string() : MultiLanguageService::GetLocaleText(pair.first));
  SetText(title2Text, pair.second.empty() ? std::string() : MultiLanguageService::GetLocaleText(pair.second));
}

void ShopIllustrationItem::OnSetInfo() {
  const std::string& id = shopItem().id;
  GameManager* manager = GameManager::Instance();
  LevelControl* levels = manager ? manager->levelControl.Get() : nullptr;
  const std::string illustratorKey = "levelLoading.illustratorPrompt";
  // The prefix is 13 characters long, so "illustration.abc" looks up level "abc". A missing
  // manager, level or info record leaves the text blank.
  if (id.rfind("illustration.", 0) == 0) {
    SetText(typeText, MultiLanguageService::GetLocaleText("collections.shop.normalArt"));
    std::shared_ptr<Level> level = levels ? levels->GetLevelById(id.substr(13)) : nullptr;
    SetText(nameText, level && level->musicInfo ? level->musicInfo->musicName : std::string());
    SetText(illustratorText, level && level->illustrationInfo ? MultiLanguageService::FormatLocaleText(
                                                                    illustratorKey, {level->illustrationInfo->artist})
                                                              : std::string());
  } else {
    SetText(typeText, MultiLanguageService::GetLocaleText("collections.shop.altArt"));
    AssetManager* assets = manager ? manager->gameObject().GetComponent<AssetManager>() : nullptr;
    const AltIllustrationInfo* found = nullptr;
    if (assets && assets->assetList) {
      // Alternative art is matched by its whole id. The search doesn't stop at a match, so the
      // last of several equal ids wins.
      for (const AltIllustrationInfo& info : assets->assetList->altIllustrationInfos)
        if (info.id == id) found = &info;
    }
    SetText(nameText, found ? found->name : std::string());
    SetText(illustratorText,
            found ? MultiLanguageService::FormatLocaleText(illustratorKey, {found->artist}) : std::string());
  }
  // The item id is the cover's key in the catalogue.
  assetRef_ = AssetStore::Current().Get<engine::Sprite>(id);
  StartRoutine(LoadCover(), "ShopIllustrationItem.Cover");
}

engine::Routine ShopIllustrationItem::LoadCover() {
  // The routine keeps its own share of the handle, because OnDestroy can empty assetRef_ during
  // the wait.
  std::shared_ptr<AssetStore::AssetRef<engine::Sprite>> handle = assetRef_;
  engine::WaitUntil ready = handle->WaitForPrepare();
  co_await ready;
  if (std::shared_ptr<engine::Sprite> sprite = handle->Obj()) {
    if (cover) cover->SetSprite(sprite);
  } else {
    engine::Log::Warning("ShopIllustrationItem: no cover for " + shopItem().id);
  }
}

void ShopIllustrationItem::OnDestroy() {
  // The image lets go of the sprite before the reference is released. Emptying assetRef_ in the
  // same step keeps a second call from releasing it twice.
  if (cover) cover->SetSprite(nullptr);
  if (assetRef_) std::exchange(assetRef_, nullptr)->Release();
}

void ShopLayoutItem::OnSetInfo() {
  const std::string& id = shopItem().id;
  // "layout.3" gives "3". Without a dot, find returns npos, which plus 1 wraps to 0, so the whole
  // id is shown.
  SetText(nameText, MultiLanguageService::GetLocaleText("collections.layout") + " " + id.substr(id.find('.') + 1));
}

}  // namespace qylvane
