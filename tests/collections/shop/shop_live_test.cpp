// The user shop against the running local game server: the tab shows the server's rotating list, a
// purchase grants the item here and there and raises its new-item flag, and the manual refresh draws a
// new list once a period.
#include <gtest/gtest.h>

#include <optional>

#include "collections/shop/collections_shop_tab_control.h"
#include "core/save/save_management.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "tests/collections/live_session.h"

namespace qylvane {
namespace {

using testing::CollectionsLiveTest;
using testing::CollectionsWorld;

class ShopLiveTest : public CollectionsLiveTest {
 protected:
  std::optional<User> ServerUser() { return testing::ServerUser(w.world); }
  // An entry with amount 0 does not count as held here, which is stricter than ShopRules::Owned,
  // where any amount will do.
  static bool Holds(const User& user, const std::string& id) {
    for (const OwnedItemInfo& item : user.getItems)
      if (item.itemAssetId == id && item.amount > 0) return true;
    return false;
  }
};

TEST_F(ShopLiveTest, ABoughtEntryIsGrantedAndFlaggedAndTheRefreshDrawsAnewOnce) {
  ASSERT_NE(account->user, nullptr);
  const std::string uid = account->user->_id;
  // The balances are set on the server and repeated in the local user, because the shop checks the
  // local balance before it sends a purchase and the server then checks its own.
  server.SetBalances(uid, 100000, 1000);
  account->user->dot = 100000;
  account->user->coin = 1000;
  std::optional<bool> entered;
  CollectionsPredicator predicator;
  // With no cached record the entry check cannot pass on an earlier shop and has to fetch one.
  UserShopCache::SetUserShopInfo(std::nullopt);
  predicator.CheckEnter([&](bool enter) { entered = enter; });
  // The optional tells "not answered yet" apart from a refusal, which would arrive as false.
  Await([&] { return entered.has_value(); }, "the shop before entering");
  ASSERT_EQ(entered, true);
  // This is a copy, so it keeps the first list when a later fetch replaces the record.
  const UserShopInfo first = *CollectionsShopTabControl::UserShopInfo();
  ASSERT_GE(first.shop.size(), 2u);

  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  auto& shop = dynamic_cast<CollectionsShopTabControl&>(*screen->collectionsTabControl->tabs()[4]);
  ASSERT_TRUE(w.Tap("Tab.shop"));
  w.world.StepFor(0.6);
  ASSERT_EQ(shop.views().size(), first.shop.size());
  ShopItem& view = *shop.views()[0];
  const std::string id = view.shopItem().id;
  ASSERT_FALSE(view.sold());
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item0/Buy"));
  Await([&] { return view.sold(); }, "the purchase");
  // A pair id grants two titles, so every granted id is checked on both sides, while the new-item
  // flag is looked up for the flagged id only.
  const std::vector<std::string> granted = ShopRules::Grants(id);
  for (const std::string& item : granted) EXPECT_TRUE(Holds(*account->user, item)) << item << " here";
  EXPECT_TRUE(SaveManagement::Current().LoadBool(SaveManagement::GetNewItemKey(ShopRules::FlaggedId(id), uid), false));
  std::optional<User> there = ServerUser();
  ASSERT_TRUE(there.has_value());
  for (const std::string& item : granted) EXPECT_TRUE(Holds(*there, item)) << item << " on the server";
  // The entry may cost dots or coins, so the two balances are added: 100000 + 1000 = 101000 before
  // the purchase, and less after it whichever was paid.
  EXPECT_LT(there->dot + there->coin, 101000) << "paid";

  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/RefreshBar/Refresh"));
  // Both busy flags can also be false before any work has begun, so the wait asks for at least one
  // rebuild as well.
  Await([&] { return !shop.onRefresh() && !shop.onReload() && shop.rebuilds() > 0; }, "the refreshed list");
  ASSERT_TRUE(CollectionsShopTabControl::UserShopInfo()->refreshed);
  EXPECT_FALSE(shop.refreshButton->interactable());
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Shop/List/Content/RefreshBar/Refresh/Label"), "Refreshed");
  EXPECT_EQ(shop.views().size(), CollectionsShopTabControl::UserShopInfo()->shop.size());
  const int rebuilds = shop.rebuilds();
  // The call goes past the disabled button, so UpdateShop itself has to turn down the second
  // refresh. Two seconds leave time for a wrong rebuild to show in the count.
  shop.UpdateShop(true);
  w.world.StepFor(2);
  EXPECT_EQ(shop.rebuilds(), rebuilds) << "once a period";
}

}  // namespace
}  // namespace qylvane
