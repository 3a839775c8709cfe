// The user shop tab in the scene with its commands answered by hand: the list's views from a record,
// the countdown on a pinned clock, the newcomer shop opening and closing, purchases that grant and
// flag, the refusals, short lists and covers that never load, the refresh button and the re-fetch when
// the refresh time passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collections/bio/collections_bio_tab_control.h"
#include "collections/illustrations/collections_illustration_tab_control.h"
#include "collections/layouts/collections_layout_tab_control.h"
#include "collections/shop/collections_shop_tab_control.h"
#include "core/save/save_management.h"
#include "tests/collections/collections_world.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using namespace std::chrono;
using testing::CollectionsWorld;

// One command the shop has sent and the test has not yet answered. Holding it back lets a test
// look at the state between request and answer.
struct Sent {
  std::string what;
  // Answer runs either this or failed, once, and drops the command.
  std::function<void()> done;
  std::function<void(int32_t)> failed;
};

// The fixture replaces the shop's two commands with ones that only queue, so nothing reaches a
// server and each test decides when and how a request ends.
class ShopTabTest : public ::testing::Test {
 protected:
  ShopTabTest() {
    // Local time is UTC+9 here, whatever the machine says.
    w.world.wallClock().SetUtcOffset(hours(9));
    // Midnight UTC is 09:00 local on 27 December at the offset set above, so the times in the
    // tests can be worked out by hand.
    w.world.wallClock().Set(sys_days(year(2026) / 12 / 27) + hours(0));
    CollectionsBioTabControl::SetCardWriter([](const std::string&, const std::string&) {});
    // The commands are static and capture this fixture, so they have to be taken back before it is
    // destroyed.
    CollectionsShopTabControl::SetCommands(
        [this](bool refresh, std::function<void()> done, std::function<void(int32_t)> failed) {
          sent.push_back({refresh ? "refresh" : "fetch", std::move(done), std::move(failed)});
        },
        [this](const std::string& id, std::function<void()> done, std::function<void(int32_t)> failed) {
          sent.push_back({"buy " + id, std::move(done), std::move(failed)});
        });
    // 10 coins and 1000 dots cover any single entry of Five(), so a test that wants a short
    // balance lowers it first.
    w.user->coin = 10;
    w.user->dot = 1000;
  }
  // Without this the static commands would keep a pointer to a destroyed fixture and the next
  // scene could call them.
  ~ShopTabTest() override { CollectionsShopTabControl::SetCommands(nullptr, nullptr); }

  engine::LocalDateTime Now() { return w.world.wallClock().LocalNow(); }

  // The text in refreshTime is the same whatever refresh is passed. The countdown works from
  // refreshDateTime, and the text is what gets saved under the user's key.
  UserShopInfo Record(std::vector<UserShopItem> shop, engine::LocalDateTime refresh) {
    UserShopInfo info;
    info.shop = std::move(shop);
    info.refreshDateTime = refresh;
    info.refreshTime = "2026-12-28 09:00:00";
    return info;
  }
  // The entries cover a plain illustration, a title pair, an alternative illustration and a
  // layout, in both currencies. By the layout rule the first three become rows and the last two
  // the group.
  static std::vector<UserShopItem> Five() {
    return {{"illustration.lumen", 300, false},
            {"bio.bright;bio.lights", 2, true},
            {"altIllustration.lumen.1", 500, false},
            {"layout.tide", 3, true},
            {"illustration.emberline", 400, false}};
  }
  // Two illustrations, two layouts and two title pairs, in slot order. Tests pick entries by
  // index, so the order matters.
  static std::vector<UserShopItem> Newcomer() {
    return {{"illustration.fl05", 1, false}, {"illustration.fl20", 1, false},     {"layout.dusk", 1, false},
            {"layout.aurora", 1, false},     {"bio.steady;bio.sparks", 1, false}, {"bio.drifting;bio.tides", 1, false}};
  }

  // The record has to be set before this call, since the tab builds its views from it. The
  // returned reference belongs to the scene, and the cast throws if tab 4 is not the shop.
  CollectionsShopTabControl& Enter() {
    screen = w.Enter();
    EXPECT_TRUE(screen);
    auto& shop = dynamic_cast<CollectionsShopTabControl&>(*screen->collectionsTabControl->tabs()[4]);
    EXPECT_TRUE(w.Tap("Tab.shop"));
    w.world.StepFor(0.6);
    return shop;
  }
  // Answers the oldest waiting command.
  void Answer(const std::string& what, int32_t code = 0) {
    for (auto it = sent.begin(); it != sent.end(); ++it) {
      if (it->what != what) continue;
      // The command is moved out and erased before its callback runs. A callback may send another
      // command at once, as code 2 does with a new fetch, and the push_back could then invalidate
      // the iterator.
      Sent taken = std::move(*it);
      sent.erase(it);
      // Code 0 stands for success, and any other value is handed to the failure callback as it is.
      if (code == 0)
        taken.done();
      else
        taken.failed(code);
      return;
    }
    ADD_FAILURE() << "nothing sent: " << what;
  }
  // The text has to match in full, so a purchase is counted by "buy " and the whole id, and
  // "fetch" does not include "refresh".
  int Waiting(const std::string& what) const {
    int n = 0;
    for (const Sent& s : sent) n += s.what == what;
    return n;
  }
  static std::string Text(const std::string& path) { return CollectionsWorld::TextAt("Contents/Shop/" + path); }

  CollectionsWorld w;
  CollectionsControl* screen = nullptr;
  // Declared after w and so destroyed before it: callbacks still waiting are dropped while the
  // world exists.
  std::vector<Sent> sent;
};

TEST_F(ShopTabTest, FiveEntriesMakeThreeRowsAndAGroupWithTextsFromTheCatalogue) {
  CollectionsShopTabControl::SetUserShopInfo(Record(Five(), Now() + hours(25) + minutes(10)));
  CollectionsShopTabControl& shop = Enter();
  ASSERT_EQ(shop.views().size(), 5u);
  EXPECT_TRUE(shop.isShow());
  EXPECT_EQ(Text("List/Content/Item0/Name"), "Lumen Drift");
  // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
  // name open.
  EXPECT_EQ(Text("List/Content/Item0/Illustrator").rfind("Illustration: ", 0), 0u);
  EXPECT_EQ(Text("List/Content/Item1/Title2"), "Lightchaser");
  EXPECT_EQ(Text("List/Content/Item2/Name"), "Lumen at Dusk");
  EXPECT_EQ(Text("List/Content/Item2/Type"), "Alternative illustration");
  // Numbering starts again inside the group: its Item0 is the fourth entry of the record and Item1
  // the fifth.
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/Group/Items/Item0/Preview")) << "the layout";
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/Group/Items/Item1/Cover"));
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/Item1/Buy/Coin"));
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Shop/List/Content/Item1/Buy/Dot"));
  EXPECT_EQ(Text("List/Content/Item0/Buy/Label"), "300");
  // 25 h 10 min are left, shown as 1 day and 1 hour without the minutes.
  EXPECT_EQ(Text("List/Content/RefreshBar/Time"), "Refreshes in 1 d 1 h");
  EXPECT_TRUE(shop.refreshButton->interactable());
}

TEST_F(ShopTabTest, TheCountdownFollowsTheLocalClockAndFetchesOnceTheTimeHasPassed) {
  // Due at 09:00 local, the next day; it is 09:00 local now minus 3 h 25 min 40.2 s.
  const engine::LocalDateTime due = Now() + hours(3) + minutes(25) + milliseconds(40200);
  // The countdown's wait runs on stepped frames while its text is worked out from the wall clock,
  // so both are moved below. Moving only one would leave the text unchanged or skip the wait.
  CollectionsShopTabControl::SetUserShopInfo(Record(Five(), due));
  CollectionsShopTabControl& shop = Enter();
  EXPECT_EQ(Text("List/Content/RefreshBar/Time"), "Refreshes in 3 h 25 min");
  // The countdown's next look comes 40.7 s after the tab started; a minute less of wall clock shows.
  w.world.wallClock().Advance(seconds(41));
  w.world.StepFor(41);
  // 3 h 25 min 40.2 s less 41 s leaves 3 h 24 min 59.2 s.
  EXPECT_EQ(Text("List/Content/RefreshBar/Time"), "Refreshes in 3 h 24 min");
  // This puts the wall clock one second past the due time. The countdown notices only at its next
  // look, 59.2 + 0.5 = 59.7 s after the last one, which the 61 s step covers.
  w.world.wallClock().Advance(due - Now() + seconds(1));
  w.world.StepFor(61);
  ASSERT_EQ(Waiting("fetch"), 1) << "fetched once the time has passed";
  UserShopInfo next = Record({{"illustration.tidewalk", 100, false}, {"layout.dusk", 1, true}}, due + hours(24));
  // The done callback carries no data, so the new record has to be in place before the fetch is
  // answered. The rebuild reads it from there.
  CollectionsShopTabControl::SetUserShopInfo(next);
  Answer("fetch");
  w.world.StepFor(3);
  EXPECT_FALSE(shop.onReload());
  ASSERT_EQ(shop.views().size(), 2u);
  // A list of two goes wholly into the group, so the first entry is found there and not among the
  // rows.
  EXPECT_EQ(Text("List/Content/Group/Items/Item0/Name"), "Tidewalk");
  // The new time is 24 h after the old one and the clock stands 1 s past that, which leaves 23 h
  // 59 min 59 s.
  EXPECT_EQ(Text("List/Content/RefreshBar/Time"), "Refreshes in 23 h 59 min");
  EXPECT_EQ(Waiting("fetch"), 0);
  EXPECT_EQ(SaveManagement::Current().LoadString(SaveManagement::ShopRefreshTimeKey("u-1"), std::nullopt),
            "2026-12-28 09:00:00");
}

TEST_F(ShopTabTest, PurchasesGrantAndFlagAndOnlyAShortBalanceShowsNotEnoughMoney) {
  CollectionsShopTabControl::SetUserShopInfo(Record(Five(), Now() + hours(5)));
  CollectionsShopTabControl& shop = Enter();
  ShopItem& lumen = *shop.views()[0];
  // One dot under the price of 300, so the local check refuses and no command is queued. With
  // exactly 300 the purchase goes out.
  w.user->dot = 299;
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item0/Buy"));
  EXPECT_EQ(lumen.notEnoughPlays(), 1);
  EXPECT_TRUE(sent.empty()) << "nothing is sent on a short balance";
  w.user->dot = 300;
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item0/Buy"));
  ASSERT_EQ(Waiting("buy illustration.lumen"), 1);
  Answer("buy illustration.lumen");
  w.world.Step();
  EXPECT_TRUE(lumen.sold());
  ASSERT_FALSE(w.user->getItems.empty());
  EXPECT_EQ(w.user->getItems.back(), (OwnedItemInfo{"illustration.lumen", 1}));
  EXPECT_TRUE(SaveManagement::Current().LoadBool(SaveManagement::GetNewItemKey("illustration.lumen", "u-1"), false));

  // The purchase has to reach a tab that is not the shown one, so its row count is read directly.
  auto& bio = dynamic_cast<CollectionsBioTabControl&>(*screen->collectionsTabControl->tabs()[1]);
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item1/Buy"));
  // The command carries the whole pair id. The split into "bio.bright.1" and "bio.lights.2"
  // happens when the purchase is granted.
  Answer("buy bio.bright;bio.lights");
  EXPECT_EQ(bio.rows().size(), 1u) << "the bio tab reloaded with the pair";
  SaveManagement& save = SaveManagement::Current();
  EXPECT_TRUE(save.LoadBool(SaveManagement::GetNewItemKey("bio.lights.2", "u-1"), false));
  EXPECT_FALSE(save.HasKey(SaveManagement::GetNewItemKey("bio.bright.1", "u-1"))) << "the second title's flag only";

  ShopItem& alt = *shop.views()[2];
  // The price is 500, so this balance passes the local check and the refusals below come from the
  // answer's code alone.
  w.user->dot = 1000;
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item2/Buy"));
  Answer("buy altIllustration.lumen.1", 4);
  EXPECT_EQ(alt.notEnoughPlays(), 1) << "the server's short balance";
  // Counted before the failure, so the check does not depend on windows that may already be open.
  const size_t windows = WindowStack::Current().Count();
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item2/Buy"));
  Answer("buy altIllustration.lumen.1", -1);
  w.world.Step();
  EXPECT_EQ(alt.notEnoughPlays(), 1) << "a network failure is not a short balance";
  EXPECT_EQ(WindowStack::Current().Count(), windows + 1) << "it is told as a network error";
  // The error window is closed and given half a second to go before the list is tapped again.
  WindowStack::Current().CancelCurrentWindow();
  w.world.StepFor(0.5);
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Item2/Buy"));
  Answer("buy altIllustration.lumen.1", 2);
  EXPECT_EQ(alt.notEnoughPlays(), 1);
  ASSERT_EQ(Waiting("fetch"), 1) << "the list changed: fetched again";
  // The fresh record comes before the answer, as the rebuild reads it when the fetch is done.
  CollectionsShopTabControl::SetUserShopInfo(Record({{"layout.aurora", 1, true}}, Now() + hours(5)));
  Answer("fetch");
  w.world.StepFor(3);
  // The views were made anew, so the references to the old ones, lumen and alt, are not used from
  // here on.
  ASSERT_EQ(shop.views().size(), 1u) << "rebuilt from the fresh answer; a list of one fills the group";
  EXPECT_FALSE(shop.onReload());
}

TEST_F(ShopTabTest, ASoldIllustrationOrLayoutShowsInItsTabAtOnce) {
  CollectionsShopTabControl::SetUserShopInfo(
      Record({{"illustration.lumen", 300, false}, {"layout.tide", 3, true}}, Now() + hours(5)));
  CollectionsShopTabControl& shop = Enter();
  auto& illustrations = dynamic_cast<CollectionsIllustrationTabControl&>(*screen->collectionsTabControl->tabs()[2]);
  auto& layouts = dynamic_cast<CollectionsLayoutTabControl&>(*screen->collectionsTabControl->tabs()[3]);
  // Both tabs start empty, so the single item found in each at the end can only come from its
  // sale.
  ASSERT_TRUE(illustrations.items().empty());
  ASSERT_TRUE(layouts.items().empty());
  ASSERT_EQ(shop.views().size(), 2u);
  const struct {
    size_t view;
    const char* id;
  } sales[] = {{0, "buy illustration.lumen"}, {1, "buy layout.tide"}};
  // Each sale is answered before the next is tapped. The button is found under the view's own
  // object, because both entries sit in the group and not at a row's path.
  for (const auto& sale : sales) {
    ASSERT_TRUE(w.ui.Tap(shop.views()[sale.view]->gameObject(), "Buy")) << sale.id;
    w.world.Step();
    Answer(sale.id);
    w.world.Step();
  }
  ASSERT_EQ(illustrations.items().size(), 1u);
  EXPECT_EQ(illustrations.items()[0]->key(), "illustration.lumen");
  ASSERT_EQ(layouts.items().size(), 1u);
  EXPECT_EQ(layouts.items()[0]->key(), "layout.tide");
}

// The record holds both shops, and the newcomer shop hides the regular one until all six entries
// are held. The sixth purchase closes it, fetches, and only then lets the regular list be built.
TEST_F(ShopTabTest, TheNewcomerShopHidesTheListUntilItsSixthPurchase) {
  UserShopInfo info = Record(Five(), Now() + hours(5));
  info.newcomerShop = Newcomer();
  info.enableNewcomerFeature = true;
  CollectionsShopTabControl::SetUserShopInfo(info);
  // Five of the six are held. For "bio.steady;bio.sparks" the second title alone is enough, though
  // "bio.steady.1" is missing.
  w.user->getItems = {{"illustration.fl05", 1},
                      {"illustration.fl20", 1},
                      {"layout.dusk", 1},
                      {"layout.aurora", 1},
                      {"bio.sparks.2", 1}};
  CollectionsShopTabControl& shop = Enter();
  EXPECT_TRUE(shop.newcomerShown());
  EXPECT_EQ(shop.newcomerOwned(), 5) << "a pair counts by its second title";
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/NewcomerHint"));
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Shop/List/Content/RefreshBar"));
  // The regular list is not merely hidden: none of its views are built, though the record has five
  // entries.
  EXPECT_TRUE(shop.views().empty());
  ASSERT_EQ(shop.newcomerViews().size(), 6u);
  EXPECT_TRUE(shop.newcomerViews()[4]->sold());
  // Slot 5 holds the last pair not yet owned, so this purchase raises the count from 5 to 6.
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Newcomer/Slots/Item5/Buy"));
  Answer("buy bio.drifting;bio.tides");
  w.world.StepFor(1);
  ASSERT_EQ(Waiting("fetch"), 1) << "the closing fetches the regular list";
  // No new record is set here, so the rebuild uses the five regular entries that were in the
  // record from the start.
  Answer("fetch");
  w.world.StepFor(4);
  EXPECT_FALSE(shop.newcomerShown());
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Shop/List/Content/Newcomer"));
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/RefreshBar"));
  EXPECT_EQ(shop.views().size(), 5u);
  EXPECT_FALSE(shop.onReload());
}

TEST_F(ShopTabTest, WithoutTheFeatureTheNewcomerShopStaysBesideTheListAndAShortOneFillsItsSlots) {
  UserShopInfo info = Record(Five(), Now() + hours(5));
  // enableNewcomerFeature is left as it is by default, which keeps the newcomer shop beside the
  // regular list and without its hint. Two entries fill two slots and the others stay empty.
  info.newcomerShop = {Newcomer()[0], Newcomer()[2]};
  CollectionsShopTabControl::SetUserShopInfo(info);
  CollectionsShopTabControl& shop = Enter();
  EXPECT_TRUE(shop.newcomerShown());
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Shop/List/Content/NewcomerHint"));
  EXPECT_EQ(shop.newcomerViews().size(), 2u);
  EXPECT_EQ(shop.views().size(), 5u);
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/Newcomer/Slots/Item0/Buy"));
  Answer("buy illustration.fl05");
  w.world.StepFor(3);
  // With the feature off a newcomer purchase starts no closing, so no fetch follows it.
  EXPECT_EQ(Waiting("fetch"), 0) << "never closes";
  EXPECT_TRUE(shop.newcomerShown());
}

// None of these ids is in the catalogue, so no cover can arrive. A rebuild that waited for covers
// without a limit would keep onReload true forever.
TEST_F(ShopTabTest, CoversThatNeverLoadDoNotHoldTheRebuildAndTheRefreshIsOncePerPeriod) {
  CollectionsShopTabControl::SetUserShopInfo(Record(
      {{"illustration.nowhere", 10, false}, {"altIllustration.nowhere.9", 10, false}, {"illustration.gone", 1, false}},
      Now() + hours(5)));
  CollectionsShopTabControl& shop = Enter();
  EXPECT_EQ(Text("List/Content/Item0/Name"), "") << "a level the catalogue lacks leaves its texts blank";
  EXPECT_EQ(Text("List/Content/Item0/Illustrator"), "");
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/RefreshBar/Refresh"));
  ASSERT_EQ(Waiting("refresh"), 1);
  // The first refresh has not been answered yet, so the second tap must not queue another.
  ASSERT_TRUE(w.Tap("Contents/Shop/List/Content/RefreshBar/Refresh"));
  EXPECT_EQ(Waiting("refresh"), 1) << "one fetch at a time";
  UserShopInfo refreshed = *CollectionsShopTabControl::UserShopInfo();
  // The refreshed flag is what marks the period's refresh as used. It comes in with the record, so
  // it has to be set before the answer for the rebuilt bar to show it.
  refreshed.refreshed = true;
  CollectionsShopTabControl::SetUserShopInfo(refreshed);
  Answer("refresh");
  w.world.StepFor(3);
  EXPECT_FALSE(shop.onReload()) << "the rebuild ended though no cover loaded";
  EXPECT_EQ(shop.views().size(), 3u);
  EXPECT_FALSE(shop.refreshButton->interactable());
  EXPECT_EQ(Text("List/Content/RefreshBar/Refresh/Label"), "Refreshed");
  // Called directly, because the button is already disabled. The once-a-period rule has to hold in
  // UpdateShop itself.
  shop.UpdateShop(true);
  EXPECT_EQ(Waiting("refresh"), 0) << "used for this period";
  const size_t windows = WindowStack::Current().Count();
  // A plain fetch is not bound by the once-a-period rule and is still sent. Its failure opens one
  // window.
  shop.UpdateShop(false);
  Answer("fetch", 5);
  w.world.Step();
  EXPECT_EQ(WindowStack::Current().Count(), windows + 1);
}

}  // namespace
}  // namespace qylvane
