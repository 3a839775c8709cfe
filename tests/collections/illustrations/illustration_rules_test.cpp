// The illustrations tab's rules: the grid's entries, the song id inside an illustration id, the
// relative scale and wide-screen factor, the large view's open target and the unlock price.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "collections/illustrations/illustration_rules.h"
#include "engine/testing/test_world.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

// Checks the rules behind the illustrations tab as plain function calls on small tables of input
// and expected output. The grid test feeds owned items, goods and a catalogue through GridEntries;
// the id, scale and target tests need nothing but their arguments. The price test is the
// exception: it depends on the signed-in user, so it sets up a test world and a session hook
// first, then compares the rule with what PaymentService reports. Good builds the products for
// both the grid and the price tests.
QylvaneProductInfo Good(int32_t id, std::string content, std::vector<PurchaseCosts> costs = {{"coin", 300}},
                        float sale = 1.0f) {
  QylvaneProductInfo p;
  p.id = id;
  p.content = std::move(content);
  p.costs = std::move(costs);
  p.onSalePercent = sale;
  return p;
}

TEST(IllustrationRules, GridListsOwnedOnceThenSellableCatalogueIllustrations) {
  const std::vector<OwnedItemInfo> items = {{"illustration.fl05", 1},
                                            {"layout.dusk", 1},
                                            {"altIllustration.fl05.1", 0} /* amount not read */,
                                            {"illustration.fl05", 2} /* listed once */,
                                            {"bio.tides.1", 1}};
  const std::vector<QylvaneProductInfo> goods = {
      Good(11, "illustration.fl20"), Good(12, "illustration.fl05") /* owned: listed as owned */,
      Good(13, "illustration.nowhere") /* not in the catalogue */, Good(14, "altIllustration.fl20.2")};
  const std::vector<std::string> catalogue = {"illustration.fl05", "illustration.fl20", "altIllustration.fl20.2",
                                              "altIllustration.fl05.1"};
  // Owned entries come first, in the order of the items, and the goods that remain follow in their
  // own order. Of the four goods, 12 and 13 fall out, which leaves 11 and 14 behind the two owned
  // ids.
  const auto entries = IllustrationRules::GridEntries(items, goods, catalogue);
  struct Want {
    const char* key;
    // Zero can mark an owned entry because the goods in this test have ids from 11 up.
    int32_t good;  // 0 = owned
  } want[] = {{"illustration.fl05", 0},
              {"altIllustration.fl05.1", 0},
              {"illustration.fl20", 11},
              {"altIllustration.fl20.2", 14}};
  // Fatal on purpose: the loop below indexes want by the size of entries, so a longer result would
  // read past the table.
  ASSERT_EQ(entries.size(), std::size(want));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, want[i].key) << i;
    EXPECT_EQ(entries[i].locked(), want[i].good != 0) << i;
    // The product is read for locked entries alone; an owned entry is not expected to carry one.
    if (entries[i].locked()) {
      EXPECT_EQ(entries[i].product->id, want[i].good) << i;
    }
  }
  // The catalogue filters goods and adds nothing by itself, so a full catalogue with no items and
  // no goods gives an empty grid.
  EXPECT_TRUE(IllustrationRules::GridEntries({}, {}, catalogue).empty());
}

TEST(IllustrationRules, SongIdDropsOnlyTheLastNumberOfAnAlternative) {
  struct Case {
    const char* id;
    bool known;
    const char* song;
    bool alt;
  } cases[] = {
      {"illustration.fl05", true, "fl05", false},
      {"illustration.a.b", true, "a.b", false},
      {"altIllustration.fl05.2", true, "fl05", true},
      {"altIllustration.deep.current.12", true, "deep.current", true},
      {"altIllustration.fl05", true, "fl05", true} /* no number: the rest of the id */,
      {"illustration.", true, "", false},
      {"layout.dusk", false, "", false},
      {"Illustration.fl05", false, "", false},
  };
  // For "altIllustration.deep.current.12" the prefix goes, then ".12", leaving "deep.current". A
  // plain illustration keeps all that follows its prefix, so "a.b" stays whole. The prefix match
  // is case-sensitive, and a bare "illustration." still counts as known, with an empty song id.
  for (const Case& c : cases) {
    const auto ref = IllustrationRules::SongOf(c.id);
    ASSERT_EQ(ref.has_value(), c.known) << c.id;
    // An unknown id has no reference to look into, so the song and alt columns of those rows go
    // unread.
    if (!ref) continue;
    EXPECT_EQ(ref->songId, c.song) << c.id;
    EXPECT_EQ(ref->alt, c.alt) << c.id;
  }
}

TEST(IllustrationRules, RelativeScaleAndWideScreenFactor) {
  struct Case {
    int w, h;
    float canvas;
    float relative;
    float wide;
  } cases[] = {
      {1080, 1920, 1.0f, 1.0f, 1.0f} /* exactly 9:16 is not taller */,
      {540, 960, 0.5f, 1.0f, 1.0f},
      {1080, 2400, 1.0f, 1.0f, 1.0f} /* 9:20, taller: both stay 1 */,
      {1536, 2048, 1.0f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920)), 1.0f / (0.75f / 9 * 8 + 0.5f)},
      {1536, 2048, 2.0f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920)) / 2, 1.0f / (0.75f / 9 * 8 + 0.5f)},
  };
  // For 1536x2048 the relative scale is the geometric mean of 1536/1080 and 2048/1920, about
  // 1.2317, divided by the canvas scale. The wide factor is 1 / (0.75 / 9 x 8 + 0.5) = 1 / 1.1667.
  // At exactly 9:16 the same formula gives 1 / (0.5 + 0.5) = 1, so the factor does not jump at the
  // border.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(IllustrationRules::RelativeScale(c.w, c.h, c.canvas), c.relative) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(IllustrationRules::WideScreenFactor(c.w, c.h), c.wide) << c.w << "x" << c.h;
  }
  // A plain number beside the formula above, so a slip copied into both the table and the rule
  // would still show.
  EXPECT_NEAR(IllustrationRules::WideScreenFactor(1536, 2048), 0.857f, 0.001f);
}

TEST(IllustrationRules, OpenTargetRaisesAnOwnedViewOverItsTitle) {
  using P = IllustrationRules::Point;
  // The centre is halved in whole numbers: 1081 gives 540 and 1921 gives 960. With the flag false,
  // the owned view, the target rises by 157 times the scale, so a scale of 0.5 adds 78.5.
  EXPECT_EQ(IllustrationRules::OpenTarget(1081, 1921, true, 1.0f), (P{540, 960}));
  EXPECT_EQ(IllustrationRules::OpenTarget(1080, 1921, false, 1.0f), (P{540, 960 + 157}));
  EXPECT_EQ(IllustrationRules::OpenTarget(540, 961, false, 0.5f), (P{270, 480 + 78.5f}));
}

TEST(IllustrationRules, UnlockButtonShowsWhatThePurchaseCharges) {
  engine::testing::TestWorld world;
  auto user = std::make_shared<User>();
  user->_id = "u-4";
  // The user's auto-unlock good is 6, a quarter of the way: its dots go down by a quarter.
  user->unlockInfo.current = 6;
  user->unlockInfo.progress = 0.25f;
  // The hook holds the local user by reference, so user has to stay alive for as long as prices
  // are asked for in this test.
  SessionHooks::Current().user = [&user] { return user.get(); };
  struct Case {
    QylvaneProductInfo good;
    IllustrationRules::UnlockPrice shown;
  } cases[] = {
      {Good(1, "illustration.a", {{"coin", 300}}), {true, 300, true}},
      {Good(2, "illustration.a", {{"dot", 40}}), {true, 40, false}},
      {Good(3, "illustration.a", {{"coin", 300}}, 0.5f), {true, 150, true} /* the sale, as charged */},
      {Good(4, "illustration.a", {{"coin", 100}, {"coin", 50}}), {true, 150, true} /* all cost lines */},
      {Good(5, "illustration.a", {}), {false, 0, false} /* no costs: no button */},
      {Good(6, "illustration.a", {{"dot", 40}}), {true, 30, false} /* the auto-unlock share */},
  };
  // Goods 2 and 6 both cost 40 dots and differ in id: 6 is the user's current auto-unlock good, so
  // a quarter comes off and 30 is shown. Good 3 halves 300 to 150, and good 4 adds 100 and 50.
  for (const Case& c : cases) {
    EXPECT_EQ(IllustrationRules::PriceOf(c.good), c.shown) << c.good.id;
    if (c.shown.shown) {
      // Ties the button to the payment code, so a change to one price calculation without the
      // other fails here. The good without costs has no price to compare.
      EXPECT_EQ(IllustrationRules::PriceOf(c.good).amount, PaymentService::PriceToShow(c.good).amount());
    }
  }
}

}  // namespace
}  // namespace qylvane
