/*
 * Pins down what granting an item by its id changes and what the player is shown for it. AddItem
 * and AddItems return the displays, while their effects land in shared state: the session's user,
 * the PaymentService totals and the new-item marks in SaveManagement. GrantWorld therefore
 * prepares user, catalogue and texts before a test grants anything. CheckIfVisible is a separate
 * question, asked for mail, and its answers differ from what a grant displays.
 */
#include "online/items/global_item_id_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;
using Type = VisibleItemType;

// A user, a catalogue of the levels "lumen" and "nova" (music "Lumen" and "Nova") and locale texts.
struct GrantWorld {
  // world and user are declared further down but are initialised before this body runs, so
  // World::Current() and user can be used here.
  GrantWorld() {
    user->_id = "u-3";
    user->dot = 10;
    user->coin = 1;
    // The hook captures this and hands out a raw pointer, so it is valid only as long as this
    // GrantWorld lives.
    SessionHooks::Current().user = [this] { return user.get(); };
    QylvaneProductEvent group;
    QylvaneProductInfo good;
    good.id = 12;
    group.goods = {good};
    user->getProducts = {group};
    // Init comes after the balances and the product group are filled in, so it is given a complete
    // user, including the good 12 that "product.12" refers to.
    PaymentService::Init(user);
    auto& root = engine::World::Current().Create("App");
    auto& levels = root.AddComponent<LevelControl>();
    root.AddComponent<GameManager>().levelControl = &levels;
    std::vector<std::shared_ptr<Level>> list;
    for (const char* id : {"lumen", "nova"}) {
      auto level = std::make_shared<Level>();
      level->id = id;
      level->levelInfo = std::make_shared<LevelInfo>();
      level->levelInfo->id = id;
      level->musicInfo = std::make_shared<MusicInfo>();
      // Upper-case ASCII letters lie 32 below the lower-case ones: 'l' is 108 and 'L' is 76, and
      // id + 1 adds the rest, so "lumen" gives "Lumen". An id must start with a lower-case ASCII
      // letter for this to work.
      level->musicInfo->musicName = std::string(1, char(id[0] - 32)) + (id + 1);
      list.push_back(level);
    }
    levels.SetLevelControl(list, {{"lumen", 1}, {"nova", 2}});
    MultiLanguageService::LoadText(
        "system.coin=Coins\nsystem.dot=Dots\ncollections.shop.normalArt=Art\ncollections.shop.altArt=Alt art\n"
        "collections.layout=Layout\ncollections.bio=Bio\n");
  }
  TestWorld world;
  std::shared_ptr<User> user = std::make_shared<User>();
};

TEST(GlobalItemIdControlGrants, EachKindHasItsEffectAndDisplay) {
  struct Case {
    const char* itemId;
    int32_t count;
    std::optional<VisibleItemInfo> shown;
  };
  // A nullopt means nothing is displayed, not that nothing was granted: "track.gone" is still
  // unlocked and "product.12" still counted. "illustration.gone" is the reverse of a silent grant,
  // shown with an empty name because no level supplies one.
  const Case cases[] = {
      {"coin", 3, VisibleItemInfo(Type::Coin, "Coins", 3)},
      {"dot", 50, VisibleItemInfo(Type::Dot, "Dots", 50)},
      {"track.nova", 1, VisibleItemInfo(Type::Track, "nova", 1)},
      {"track.gone", 1, std::nullopt},
      {"qylcard.7", 1, std::nullopt},
      {"achievement.first", 1, std::nullopt},
      {"product.12", 2, std::nullopt},
      {"product.x", 2, std::nullopt},
      {"illustration.lumen", 1, VisibleItemInfo(Type::Illustration, "Art\nLumen", 1)},
      {"altIllustration.nova.b", 1, VisibleItemInfo(Type::Illustration, "Alt art\nNova", 1)},
      {"illustration.gone", 1, VisibleItemInfo(Type::Illustration, "", 1)},
      {"layout.neon", 1, VisibleItemInfo(Type::Layout, "Qylcard Layout", 1)},
      {"bio.x", 1, VisibleItemInfo(Type::Bio, "Bio", 1)},
      {"mod.mirror", 1, std::nullopt},
      {"item.key", 4, std::nullopt},
      {"event.star", 1, std::nullopt},
      {"gem.blue", 9, std::nullopt},
  };
  // All rows share one world, so the checks after the loop see the sum of the whole table.
  GrantWorld w;
  for (const Case& c : cases) EXPECT_EQ(GlobalItemIdControl::AddItem(c.itemId, c.count), c.shown) << c.itemId;

  // The totals build on the balances set by GrantWorld: 1 + 3 = 4 coins and 10 + 50 = 60 dots.
  EXPECT_EQ(PaymentService::Coin(), 4);
  EXPECT_EQ(PaymentService::Dots(), 60);
  EXPECT_EQ(w.user->unlockedLevels, (std::vector<std::string>{"track.nova", "track.gone"}));
  EXPECT_EQ(w.user->staticQylcards, (std::vector<std::string>{"qylcard.7"}));
  ASSERT_EQ(w.user->getOwnAchievements.size(), 1u);
  EXPECT_FALSE(w.user->getOwnAchievements[0].getTime.empty());
  EXPECT_EQ(PaymentService::GetOwnedProductCount(12), 2);
  std::vector<std::string> owned;
  for (const auto& item : w.user->getItems) owned.push_back(item.itemAssetId + " " + std::to_string(item.amount));
  // Items are stored in the order they were granted. "gem.blue" is absent because its kind is
  // unknown, and so are the kinds kept elsewhere, such as coins, tracks and products.
  EXPECT_EQ(owned,
            (std::vector<std::string>{"illustration.lumen 1", "altIllustration.nova.b 1", "illustration.gone 1",
                                      "layout.neon 1", "bio.x 1", "mod.mirror 1", "item.key 4", "event.star 1"}));
  SaveManagement& save = SaveManagement::Current();
  // Marks are stored per item and user, hence the "u-3". The default is false, so a mark that was
  // not written fails the check.
  for (const char* marked :
       {"achievement.first", "illustration.lumen", "altIllustration.nova.b", "layout.neon", "bio.x"})
    EXPECT_TRUE(save.LoadBool(SaveManagement::GetNewItemKey(marked, "u-3"), false)) << marked;
  // HasKey is stricter than LoadBool here: a mark stored as false would read the same as none, but
  // these items must not write one at all.
  for (const char* unmarked : {"coin", "track.nova", "item.key", "mod.mirror"})
    EXPECT_FALSE(save.HasKey(SaveManagement::GetNewItemKey(unmarked, "u-3"))) << unmarked;
}

TEST(GlobalItemIdControlGrants, RepeatsAddUpKeepTheirMarkAndAchievementsStayUnique) {
  GrantWorld w;
  SaveManagement& save = SaveManagement::Current();
  const std::string bioKey = SaveManagement::GetNewItemKey("bio.x", "u-3");
  const auto shown = GlobalItemIdControl::AddItems({{"bio.x", 1}, {"achievement.a", 1}, {"track.lumen", 1}});
  // The collections saw the bio: its mark is false and a second grant must not raise it again.
  save.SaveBool(bioKey, false);
  const auto again = GlobalItemIdControl::AddItems({{"bio.x", 1}, {"achievement.a", 1}, {"track.lumen", 1}});
  // Three items give two displays, as an achievement has none; the repeat shows the bio and the
  // track again.
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(again.size(), 2u);
  ASSERT_EQ(w.user->getItems.size(), 1u);
  // A repeated item raises the amount of its one entry, 1 + 1 = 2, instead of adding a second
  // entry.
  EXPECT_EQ(w.user->getItems[0].amount, 2);
  // The default is true, so a lost key fails just like a mark raised again; only the stored false
  // passes.
  EXPECT_FALSE(save.LoadBool(bioKey, true));
  EXPECT_EQ(w.user->getOwnAchievements.size(), 1u);
  // Unlocked tracks are appended without a check for duplicates, unlike achievements, so code that
  // reads this list must expect repeats.
  EXPECT_EQ(w.user->unlockedLevels, (std::vector<std::string>{"track.lumen", "track.lumen"}));
  EXPECT_TRUE(PaymentService::TrackUnlocked("track.lumen"));
}

TEST(GlobalItemIdControlGrants, WithoutAUserNothingIsGrantedOrShown) {
  // A bare TestWorld takes the place of GrantWorld, so this test installs no user and does not
  // call PaymentService::Init.
  TestWorld world;
  EXPECT_EQ(GlobalItemIdControl::AddItem("coin", 5), std::nullopt);
  EXPECT_EQ(PaymentService::Coin(), 0);
}

TEST(GlobalItemIdControlVisibility, MailShowsCurrenciesLayoutsAndItemsOfKnownLevels) {
  GrantWorld w;
  struct Case {
    const char* itemId;
    bool visible;
  };
  // Tracks and art are visible only if the catalogue has their level, and "altIllustration.nova.b"
  // is matched by its middle part, "nova". "bio.x" and "illustration.gone" are hidden here
  // although AddItem returns a display for both, so the two rules must not be merged.
  const Case cases[] = {
      {"dot", true},
      {"coin", true},
      {"layout.neon", true},
      {"track.nova", true},
      {"track.gone", false},
      {"illustration.lumen", true},
      {"illustration.gone", false},
      {"altIllustration.nova.b", true},
      {"altIllustration.gone.b", false},
      {"bio.x", false},
      {"achievement.a", false},
      {"product.12", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GlobalItemIdControl::CheckIfVisible(c.itemId), c.visible) << c.itemId;
}

}  // namespace
}  // namespace qylvane
