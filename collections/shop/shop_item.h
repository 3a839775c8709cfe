// A view of one user-shop entry: its price in coins or dots and the buy button, or the sold mark once
// owned. Buying asks the server; on success the item is added to the player's items at once (a pair of
// bio titles as its two titles), the view turns sold and the tab that lists such items reloads. A
// short balance plays the not-enough-money animation and sends nothing; a refusal plays it only when
// the server says the balance was short (code 4), a network failure is told as one, and code 2 (the
// list changed) fetches the shop again. The kinds fill their own content: a bio pair its two titles,
// an illustration its cover and texts from the catalogue (blank for a level it lacks), a layout its
// name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online/neighbours/user_shop_item.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class CollectionsShopTabControl;

// The fades with which the shop shows and hides a row.
class ShopItemFadeInOut : public engine::Behaviour {
 public:
  engine::Ref<TweenOneShootControl> inAnim, outAnim;
  engine::Ref<engine::CanvasGroup> canvasGroup;
};

class ShopItem : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> unlockButton, unlockedButton;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> buyButtonDotIcon, buyButtonCoinIcon;
  engine::Ref<engine::GameObject> soldCover;
  engine::Ref<TweenOneShootControl> soldAnim, notEnoughAnim;

  void SetInfo(CollectionsShopTabControl& shop, const UserShopItem& item, std::function<void()> onUnlock);
  void Unlock();
  const UserShopItem& shopItem() const { return shopItem_; }
  // Whether the view's picture has loaded or failed to (the shop waits on it before fading in).
  virtual bool PictureSettled() const { return true; }
  int notEnoughPlays() const { return notEnoughPlays_; }
  bool sold() const { return unlockedButton && unlockedButton->activeSelf(); }

 protected:
  virtual void OnSetInfo() {}
  virtual bool CheckIfItemOwned() const;
  virtual void AddItems();
  CollectionsShopTabControl* shop() const { return shop_.Get(); }

 private:
  void OnBought();
  void OnRefused(int32_t code);
  void PlayNotEnough();

  engine::Ref<CollectionsShopTabControl> shop_;
  UserShopItem shopItem_;
  std::function<void()> onUnlock_;
  int notEnoughPlays_ = 0;
};

class ShopBioItem : public ShopItem {
 public:
  engine::Ref<engine::Text> title1Text, title2Text;

 protected:
  // Its ownership and grant are the pair's (ShopRules), as the base reads them.
  void OnSetInfo() override;
};

class ShopIllustrationItem : public ShopItem {
 public:
  engine::Ref<engine::Image> cover;
  engine::Ref<engine::Text> typeText, nameText, illustratorText;

  bool PictureSettled() const override { return !assetRef_ || assetRef_->IsReadyOrFailed(); }

 protected:
  void OnSetInfo() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadCover();
  std::shared_ptr<AssetStore::AssetRef<engine::Sprite>> assetRef_;
};

class ShopLayoutItem : public ShopItem {
 public:
  engine::Ref<engine::Text> nameText;

 protected:
  void OnSetInfo() override;
};

}  // namespace qylvane
