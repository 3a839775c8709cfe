// The lock's price, its hint and the press-and-hold purchase, without a scene.
#include "songselect/lock/lock_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace qylvane {
namespace {

// Makes a product with a single cost; a sale factor of 1 leaves the price whole.
QylvaneProductInfo Product(int32_t id, std::string type, int32_t amount, float sale = 1.0f) {
  QylvaneProductInfo product;
  product.id = id;
  product.costs = {{std::move(type), amount}};
  product.onSalePercent = sale;
  product.content = "song";
  return product;
}

TEST(LockPrice, LoweredByTheAutoUnlockProgressOfItsOwnProduct) {
  struct Case {
    int32_t amount;
    int32_t current;
    float progress;
    int32_t expected;
  };
  // The discount is rounded half to even and then subtracted. Rounding the remaining price instead
  // would turn 5 at 0.5 into 2 rather than 3. Progress that belongs to another product, or to -1,
  // lowers nothing.
  const Case cases[] = {
      {300, 7, 0.25f, 225}, {5, 7, 0.5f, 3},  // 2.5 rounds to 2
      {3, 7, 0.5f, 1},                        // 1.5 rounds to 2
      {300, 8, 0.25f, 300}, {300, -1, 0.9f, 300},
  };
  for (const Case& c : cases) {
    const LockPrice price = LockPrice::Of(Product(7, "dot", c.amount), {c.current, c.progress});
    EXPECT_EQ(price.amount, c.expected) << c.amount << " @ " << c.progress;
    EXPECT_FALSE(price.inCoins);
  }
}

TEST(LockPrice, IsWhatThePurchaseCharges) {
  // A sale factor lowers what the purchase checks, so the lock shows it too; a coin price is in coins.
  const LockPrice coins = LockPrice::Of(Product(7, "coin", 90, 0.5f), {});
  // The factor multiplies the cost, 90 * 0.5 = 45, and an empty progress takes nothing more off.
  EXPECT_EQ(coins, (LockPrice{45, true}));
}

TEST(UnlockHint, PreTaskPiecesSplitAtBothSeparators) {
  EXPECT_EQ(PreTaskIds("10005|10006&10007"), (std::set<int32_t>{10005, 10006, 10007}));
  // A piece that is not a number becomes -1. The result is a set, so the empty piece after the
  // last separator adds no further entry.
  EXPECT_EQ(PreTaskIds("12|x&"), (std::set<int32_t>{12, -1}));
  EXPECT_EQ(PreTaskIds("7"), (std::set<int32_t>{7}));
}

TEST(UnlockHint, FirstTwentyThenTheDiscThenNothing) {
  const std::vector<UnlockHint::Disc> discs = {{"First Light", -1}, {"Deep Current", 103}, {"Far Reef", 104}};
  std::set<int32_t> ownedIds;
  // Captures the set by reference, so that assigning it in the loop changes what this callback
  // answers for each case.
  const auto owned = [&](int32_t id) { return ownedIds.count(id) > 0; };
  struct Case {
    int32_t product;
    std::string preTask;
    std::set<int32_t> owned;
    UnlockHint expected;
  };
  // Every listed id has to be owned, whichever separator stands before it: with 10007 missing the
  // hint stays. A product that is itself a disc names that disc even though its pre-task 5 is not
  // owned.
  const Case cases[] = {
      {900, "", {}, {}},
      {900, "10005|10006&10007", {10005, 10006}, {UnlockHint::Kind::First20, {}}},
      {900, "10005|10006&10007", {10005, 10006, 10007}, {}},
      // The disc the product itself is, or a disc product still needed.
      {103, "5", {}, {UnlockHint::Kind::Disc, "Deep Current"}},
      {900, "104", {}, {UnlockHint::Kind::Disc, "Far Reef"}},
      {900, "104", {104}, {}},
      {900, "103&104", {}, {UnlockHint::Kind::Disc, "Deep Current"}},
  };
  for (const Case& c : cases) {
    ownedIds = c.owned;
    EXPECT_EQ(UnlockHint::For(c.product, c.preTask, discs, owned), c.expected) << c.preTask;
  }
}

// With one second for the whole purchase, a price of 100 counts 10 for each 0.1 s, so the tests
// can read their numbers straight from the time held.
PurchaseHold::Timing Linear() {
  PurchaseHold::Timing timing;
  timing.purchaseSeconds = 1.0f;
  timing.revertSeconds = 0.5f;
  return timing;
}

// Holds for `seconds` at 0.05 s a frame; the first event other than None, or None.
PurchaseHold::Event HoldFor(PurchaseHold& hold, float seconds, bool touching = true) {
  // The small slack absorbs the rounding of repeated 0.05 steps, so 0.1 s is two frames and not
  // three. An event ends the hold early and the rest of the time is not stepped.
  for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
    const PurchaseHold::Event e = hold.HoldFrame(0.05f, touching);
    if (e != PurchaseHold::Event::None) return e;
  }
  return PurchaseHold::Event::None;
}

TEST(PurchaseHold, FastFailTestsTheFirstShareOfThePrice) {
  struct Case {
    int32_t price, owned;
    bool fails;
  };
  // At a price of 100 the first share lies above 13 and within 14. A price of 1 still needs that
  // 1, while a price of 0 passes with nothing owned.
  const Case cases[] = {{100, 13, true}, {100, 14, false}, {1, 0, true}, {0, 0, false}, {1, 1, false}};
  for (const Case& c : cases) {
    PurchaseHold hold(Linear());
    EXPECT_EQ(PurchaseHold::FastFail(c.price, c.owned), c.fails) << c.price << "/" << c.owned;
    EXPECT_EQ(hold.Begin(c.price, c.owned, 0), !c.fails);
    // A refused start leaves the hold idle, so there is nothing to cancel or count back.
    EXPECT_EQ(hold.phase(), c.fails ? PurchaseHold::Phase::Idle : PurchaseHold::Phase::Holding);
  }
}

TEST(PurchaseHold, RunsOutWhenTheCountPassesTheBalance) {
  PurchaseHold hold(Linear());
  ASSERT_TRUE(hold.Begin(100, 14, 0));
  EXPECT_EQ(HoldFor(hold, 0.1f), PurchaseHold::Event::None);
  EXPECT_EQ(hold.shownPrice(), 90);
  EXPECT_EQ(hold.shownBalance(), 4);
  // After 0.1 s the count stood at 10. It stops at the 14 owned instead of going on to 100, which
  // leaves a price of 86 and a balance of 0.
  EXPECT_EQ(HoldFor(hold, 1.0f), PurchaseHold::Event::RanOut);
  EXPECT_EQ(hold.spent(), 14);
  EXPECT_EQ(hold.shownPrice(), 86);
  EXPECT_EQ(hold.shownBalance(), 0);
}

TEST(PurchaseHold, SmallPricesCompleteWithoutCounting) {
  for (int32_t price : {0, 1}) {
    PurchaseHold hold(Linear());
    ASSERT_TRUE(hold.Begin(price, 1, 0));
    EXPECT_EQ(HoldFor(hold, 1.2f), PurchaseHold::Event::Complete) << price;
    // The ring still runs its full time, but a price of 0 or 1 is never counted down on the way.
    EXPECT_EQ(hold.spent(), 0);
  }
  PurchaseHold hold(Linear());
  ASSERT_TRUE(hold.Begin(100, 500, 0));
  EXPECT_EQ(HoldFor(hold, 1.2f), PurchaseHold::Event::Complete);
  // The balance shown comes from the argument, and the price drops to 0 with the ring left full.
  hold.Succeed(400);
  EXPECT_EQ(hold.shownPrice(), 0);
  EXPECT_EQ(hold.shownBalance(), 400);
  EXPECT_EQ(hold.fill(), 1.0f);
}

TEST(PurchaseHold, AReleaseCancelsOnlyAfterTheGrace) {
  PurchaseHold early(Linear());
  ASSERT_TRUE(early.Begin(100, 500, 0));
  EXPECT_EQ(HoldFor(early, 0.1f), PurchaseHold::Event::None);
  // Let go at 0.1 s: the hold goes on until 0.25 s have passed.
  EXPECT_EQ(HoldFor(early, 0.15f, false), PurchaseHold::Event::None);
  // 0.25 s have now passed without a touch, so this frame is the first that may cancel.
  EXPECT_EQ(early.HoldFrame(0.05f, false), PurchaseHold::Event::Cancelled);

  PurchaseHold late(Linear());
  ASSERT_TRUE(late.Begin(100, 500, 0));
  EXPECT_EQ(HoldFor(late, 0.2f), PurchaseHold::Event::None);
  EXPECT_EQ(late.spent(), 20);
  EXPECT_EQ(late.HoldFrame(0.1f, true), PurchaseHold::Event::None);
  // Past the grace a release cancels at once, and the cancelling frame adds nothing: the count
  // stays at the 30 reached after 0.3 s, not 35.
  EXPECT_EQ(late.HoldFrame(0.05f, false), PurchaseHold::Event::Cancelled);
  const int32_t counted = late.spent();
  EXPECT_EQ(counted, 30);
  late.StartRevert(counted, 500);
  int32_t lastPrice = late.shownPrice();
  PurchaseHold::Event e = PurchaseHold::Event::None;
  while ((e = late.RevertFrame(0.05f)) == PurchaseHold::Event::None) {
    // On the way back the price may only rise or stand still.
    EXPECT_GE(late.shownPrice(), lastPrice);
    lastPrice = late.shownPrice();
  }
  EXPECT_EQ(e, PurchaseHold::Event::Reverted);
  EXPECT_EQ(late.shownPrice(), 100);
  EXPECT_EQ(late.shownBalance(), 500);
  EXPECT_EQ(late.fill(), 0.0f);
  EXPECT_EQ(late.phase(), PurchaseHold::Phase::Idle);
}

TEST(PurchaseHold, APressDuringTheRevertResumesFromTheRing) {
  PurchaseHold hold(Linear());
  ASSERT_TRUE(hold.Begin(100, 500, 0));
  HoldFor(hold, 0.5f);
  ASSERT_EQ(hold.spent(), 50);
  hold.StartRevert(hold.spent(), 500);
  // Two frames make 0.1 s of a 0.5 s revert, so the ring has fallen below 0.5 but is not empty
  // yet.
  hold.RevertFrame(0.05f);
  hold.RevertFrame(0.05f);
  const float ring = hold.fill();
  const int32_t shownSpent = 100 - hold.shownPrice();
  EXPECT_GT(ring, 0.0f);
  EXPECT_LT(ring, 0.5f);
  ASSERT_TRUE(hold.Begin(100, 500, ring));
  // A millisecond is a tenth of one unit of the price, so the count read next is almost purely
  // what the ring's position gave.
  EXPECT_EQ(hold.HoldFrame(0.001f, true), PurchaseHold::Event::None);
  // The count goes on from where the ring stood, not from 0.
  EXPECT_NEAR(hold.spent(), shownSpent, 1);
  EXPECT_GE(hold.fill(), ring);
}

}  // namespace
}  // namespace qylvane
