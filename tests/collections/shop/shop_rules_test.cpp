// The user shop's rules: owned and newcomer counts, grants and flags, the list's views, the refresh
// countdown and what a refused purchase shows.
#include <gtest/gtest.h>

#include <chrono>

#include "collections/shop/shop_rules.h"

namespace qylvane {
namespace {

using namespace std::chrono;

// The two counts treat amount 0 differently: Owned accepts any entry with the id, while the
// newcomer count wants a positive amount. For a pair id, either title is enough for Owned.
TEST(ShopRules, OwnedAndNewcomerCountsReadTheHeldItems) {
  const std::vector<OwnedItemInfo> items = {
      {"illustration.fl05", 1}, {"layout.dusk", 0}, {"bio.tides.2", 1}, {"bio.bright.1", 0}};
  struct Case {
    const char* id;
    bool owned;
  } cases[] = {
      {"illustration.fl05", true},
      {"layout.dusk", true} /* any amount */,
      {"illustration.fl20", false},
      {"bio.drifting;bio.tides", true} /* only the second title */,
      {"bio.bright;bio.sparks", false} /* the first title with amount 0 */,
  };
  for (const Case& c : cases) EXPECT_EQ(ShopRules::Owned(c.id, items), c.owned) << c.id;
  const std::vector<UserShopItem> newcomer = {
      {"illustration.fl05", 10, false}, {"illustration.fl20", 10, false},     {"layout.dusk", 10, false},
      {"layout.tide", 10, false},       {"bio.drifting;bio.tides", 10, true}, {"bio.bright;bio.sparks", 10, true}};
  // Traced through the list: "illustration.fl05" counts, and the pair "bio.drifting;bio.tides"
  // counts through "bio.tides.2", which makes 2. "layout.dusk" and "bio.bright.1" have amount 0,
  // and the rest are not held.
  EXPECT_EQ(ShopRules::NewcomerOwned(newcomer, items), 2) << "the layout of amount 0 does not count here";
  // The newcomer shop has six entries, so it shows at five owned and goes at the sixth.
  EXPECT_TRUE(ShopRules::NewcomerShown(5));
  EXPECT_FALSE(ShopRules::NewcomerShown(6));
  EXPECT_EQ(ShopRules::NewcomerSlotsFilled({newcomer.begin(), newcomer.begin() + 3}), 3);
  // The newcomer list holds two entries of each kind, in the order illustration, layout, bio.
  // Slots 1, 3 and 5 are the second of each two.
  EXPECT_EQ(ShopRules::NewcomerSlotTab(1), ShopRules::Tab::Illustration);
  EXPECT_EQ(ShopRules::NewcomerSlotTab(3), ShopRules::Tab::Layout);
  EXPECT_EQ(ShopRules::NewcomerSlotTab(5), ShopRules::Tab::Bio);
}

// A pair id is split at the semicolon: the first part gets ".1" and the second ".2". Only the
// second is flagged as new, and an id without a semicolon is still given ".1" if it is a bio
// title.
TEST(ShopRules, APairGrantsBothTitlesAndFlagsTheSecond) {
  EXPECT_EQ(ShopRules::Grants("bio.bright;bio.lights"), (std::vector<std::string>{"bio.bright.1", "bio.lights.2"}));
  EXPECT_EQ(ShopRules::FlaggedId("bio.bright;bio.lights"), "bio.lights.2");
  EXPECT_EQ(ShopRules::Grants("illustration.fl05"), (std::vector<std::string>{"illustration.fl05"}));
  EXPECT_EQ(ShopRules::FlaggedId("layout.tide"), "layout.tide");
  EXPECT_EQ(ShopRules::Grants("bio.lonely"), (std::vector<std::string>{"bio.lonely.1"})) << "no second part";
  EXPECT_EQ(ShopRules::AfterPurchase("bio.a;bio.b"), ShopRules::Tab::Bio);
  EXPECT_EQ(ShopRules::AfterPurchase("layout.tide"), ShopRules::Tab::Layout);
  EXPECT_EQ(ShopRules::AfterPurchase("altIllustration.lumen.1"), ShopRules::Tab::Illustration);
}

// The group takes the last two entries, so of five, indexes 3 and 4 go in. The place also decides
// the view of an illustration: "illustration.a" in a row is vertical, and "illustration.c" in the
// group is horizontal.
TEST(ShopRules, TheLastTwoEntriesGoToTheGroupAndShortListsFillWhatTheyHave) {
  using V = ShopRules::View;
  const std::vector<UserShopItem> five = {{"illustration.a", 1, false},
                                          {"bio.a;bio.b", 1, false},
                                          {"altIllustration.b.1", 1, false},
                                          {"layout.tide", 1, true},
                                          {"illustration.c", 1, true}};
  const auto placed = ShopRules::Layout(five);
  ASSERT_EQ(placed.size(), 5u);
  const V views[] = {V::VerticalIllustration, V::BioPair, V::VerticalIllustration, V::Layout,
                     V::HorizontalIllustration};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(placed[i].view, views[i]) << i;
    EXPECT_EQ(placed[i].inGroup, i >= 3) << i;
  }
  // A single entry goes to the group and leaves the rows empty, and an empty list places nothing.
  const auto one = ShopRules::Layout({{"layout.dusk", 1, false}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].inGroup);
  EXPECT_TRUE(ShopRules::Layout({}).empty());
}

// Only the two largest units are shown. 25 h 10 min becomes 1 day and 1 hour with the minutes
// dropped. Less than a minute and a time already past share one text without arguments, so no
// negative number can appear.
TEST(ShopRules, TheCountdownTextAndItsWaits) {
  const engine::LocalDateTime now = sys_days(year(2026) / 12 / 27) + hours(9);
  struct Case {
    engine::LocalDateTime refresh;
    const char* key;
    std::vector<int64_t> args;
  } cases[] = {
      {now + hours(25) + minutes(10), "collections.shop.refreshTimeDay", {1, 1}},
      {now + hours(3) + minutes(25), "collections.shop.refreshTimeHour", {3, 25}},
      {now + seconds(40), "collections.shop.refreshTimeMinute", {}},
      {now - hours(1), "collections.shop.refreshTimeMinute", {}},
  };
  for (const Case& c : cases) {
    const auto text = ShopRules::RefreshCountdown(c.refresh, now);
    EXPECT_EQ(text.key, c.key);
    EXPECT_EQ(text.args, c.args) << c.key;
  }
  // The wait is the part beyond the last whole minute plus half a second: 40.2 + 0.5 = 40.7 s. The
  // next look then comes at 3 h 24 min 59.5 s, just after the shown minute has changed.
  EXPECT_NEAR(ShopRules::CountdownWait(now + hours(3) + minutes(25) + milliseconds(40200), now), 40.7, 1e-9);
}

TEST(ShopRules, OnlyAShortBalanceShowsNotEnoughMoney) {
  // A balance equal to the price is enough.
  EXPECT_FALSE(ShopRules::CanAfford(299, 300));
  EXPECT_TRUE(ShopRules::CanAfford(300, 300));
  // Code 4 is the only one that plays the short-balance animation, and code 2 asks for a new list.
  // Both negative codes count as network errors, and code 3 sets none of the three.
  struct Case {
    int32_t code;
    bool notEnough, network, refetch;
  } cases[] = {{4, true, false, false},
               {2, false, false, true},
               {3, false, false, false},
               {-1, false, true, false},
               {-500, false, true, false}};
  for (const Case& c : cases) {
    const auto refusal = ShopRules::RefusalOf(c.code);
    EXPECT_EQ(refusal.notEnoughAnimation, c.notEnough) << c.code;
    EXPECT_EQ(refusal.networkError, c.network) << c.code;
    EXPECT_EQ(refusal.refetch, c.refetch) << c.code;
  }
}

}  // namespace
}  // namespace qylvane
