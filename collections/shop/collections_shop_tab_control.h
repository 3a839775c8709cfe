// The user shop tab: the newcomer shop of six fixed items while the player holds fewer than six of
// them (with the regular list hidden behind a hint while the newcomer feature is on), else the regular
// list the server chose, renewed at its refresh time (local time) by a countdown that fetches the shop
// again once it has passed, and once a period by the refresh button. A fetch replaces the cached
// record (CollectionsShopTabControl::UserShopInfo); the list is then rebuilt with its fades, each row
// waiting for its picture to load or fail. The fetch and the purchase go to the game server unless a
// test installs its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collections/bio/collections_bio_tab_control.h"
#include "collections/scene/collections_tab.h"
#include "collections/shop/shop_item.h"
#include "collections/shop/shop_rules.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "online/neighbours/user_shop_info.h"

namespace qylvane {

class CollectionsShopTabControl : public CollectionsTab {
 public:
  static constexpr double kRefetchPause = 10;
  static constexpr double kFailedRefetchPause = 1;

  using Fetch = std::function<void(bool refresh, std::function<void()> done, std::function<void(int32_t)> failed)>;
  using Purchase =
      std::function<void(const std::string& itemId, std::function<void()> done, std::function<void(int32_t)> failed)>;
  // The cached record; none before the first fetch and after a logout.
  static const std::optional<qylvane::UserShopInfo>& UserShopInfo();
  static void SetUserShopInfo(std::optional<qylvane::UserShopInfo> info);
  // Tests answer the shop's commands themselves; null goes back to the game server.
  static void SetCommands(Fetch fetch, Purchase purchase);
  static void Buy(const std::string& itemId, std::function<void()> done, std::function<void(int32_t)> failed);
  static void ShowNetworkError();

  // Scene data.
  engine::Ref<engine::Text> refreshTimeText, refreshButtonText;
  engine::Ref<engine::Button> refreshButton;
  engine::Ref<engine::RectTransform> content;
  // The scrolled content's first children, kept over the list's rebuilds.
  engine::Ref<engine::GameObject> newcomerShop, newcomerShopHint, refreshBar;
  engine::Ref<engine::RectTransform> newcomerSlots;
  engine::Ref<CollectionsBioTabControl> bioTabControl;
  // The tabs that list what a sale added; each may be absent.
  std::function<void()> reloadIllustrations, reloadLayouts;
  // Builds one view under `parent`; `slot` places it (a row of the list, a newcomer slot, a half of the
  // group).
  std::function<ShopItem&(ShopRules::View view, engine::RectTransform& parent, int slot)> makeView;
  // Builds the horizontal group of the last two entries; its second child holds them.
  std::function<engine::RectTransform&(engine::RectTransform& parent, int row)> makeGroup;

  std::string TabId() const override { return "shop"; }
  void OnTabChanged(bool toFront) override { isShow_ = toFront; }
  void OnBack() override { isShow_ = false; }
  // The tab is in front exactly while it is shown, whichever tab the scene opens on.
  void SetVisible(bool visible) override {
    CollectionsTab::SetVisible(visible);
    isShow_ = visible;
  }

  void UpdateShop(bool refresh);
  void Reload();
  void UpdateRefreshTexts();
  // Stacks what the scrolled content shows from its top: the newcomer shop, its hint and the refresh
  // bar when shown, then the rows.
  void LayOut();

  bool isShow() const { return isShow_; }
  bool onRefresh() const { return onRefresh_; }
  bool onReload() const { return onReload_; }
  bool newcomerShown() const { return newcomerShown_; }
  int newcomerOwned() const { return newcomerOwned_; }
  const std::vector<engine::Ref<ShopItem>>& views() const { return views_; }
  const std::vector<engine::Ref<ShopItem>>& newcomerViews() const { return newcomerViews_; }
  int rebuilds() const { return rebuilds_; }

 protected:
  void Start() override;

 private:
  static void Send(bool refresh, std::function<void()> done, std::function<void(int32_t)> failed);
  bool SetUpNewcomerShop();
  void BuildList(float alpha);
  void ClearList();
  std::function<void()> ReloadOf(ShopRules::Tab tab);
  void StoreSeenRefreshTime();
  engine::Routine AutoRefetch();
  engine::Routine Rebuild();
  engine::Routine CloseNewcomerShop();
  engine::Routine FadeIn();

  std::vector<engine::Ref<ShopItem>> views_;
  std::vector<engine::Ref<ShopItem>> newcomerViews_;
  engine::Ref<engine::GameObject> group_;
  bool isShow_ = false;
  bool onRefresh_ = false;
  bool onReload_ = false;
  bool newcomerShown_ = false;
  int newcomerOwned_ = 0;
  int rebuilds_ = 0;
};

}  // namespace qylvane
