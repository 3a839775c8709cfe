/*
 * Checks the shop side of the payment service: prices, pre-tasks, ownership counts, purchase
 * answers and the map from songs to goods. ShopWorld logs in a user who owns one group of goods
 * and hands that user to PaymentService::Init, after which the static functions answer from the
 * user's data. Purchases are tested in two halves: BuyItem on a component for local refusals, and
 * ApplyPurchaseResult for what a server answer changes. Expected values are worked out by hand, so
 * a change in rounding or notification order shows up here.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// The defaults describe a good that is free, not on sale, without a pre-task and without a
// purchase limit, since a limit of -1 means none. Each test spells out just the arguments it is
// about.
QylvaneProductInfo Good(int32_t id, std::vector<PurchaseCosts> costs = {}, float sale = 1.0f, int32_t limit = -1,
                        std::string preTask = {}, std::string content = {}) {
  QylvaneProductInfo good;
  good.id = id;
  good.costs = std::move(costs);
  good.onSalePercent = sale;
  good.getLimit = limit;
  good.preTask = std::move(preTask);
  good.content = std::move(content);
  return good;
}

PurchaseCosts Cost(const char* type, int32_t amount) {
  PurchaseCosts cost;
  cost.type = type;
  cost.amount = amount;
  return cost;
}

// A logged-in user with a shop of the given goods and purchase counts.
struct ShopWorld {
  // The user is filled completely before Init receives it, and the session hook is set before Init
  // runs. The hook captures this, so a ShopWorld has to stay where it was built and must not be
  // copied or moved.
  explicit ShopWorld(std::vector<QylvaneProductInfo> goods, std::vector<std::pair<int32_t, int32_t>> owned = {}) {
    user->_id = "u-9";
    user->dot = 100;
    user->coin = 5;
    QylvaneProductEvent group;
    group.eventId = 4;
    group.goods = std::move(goods);
    user->getProducts = {group};
    for (auto [id, count] : owned) user->getOwnProducts.push_back(OwnedProductInfo{id, count});
    SessionHooks::Current().user = [this] { return user.get(); };
    PaymentService::Init(user);
  }
  // Declared before the user so that the engine world exists first and is torn down last; the
  // constructor body already relies on it.
  TestWorld world;
  std::shared_ptr<User> user = std::make_shared<User>();
};

TEST(PaymentServicePrices, SalePartialUnlockAndRoundingFollowSinglePrecision) {
  struct Case {
    std::vector<PurchaseCosts> costs;
    float sale;
    AutoUnlockinfo unlock;
    PaymentService::Price price;
  };
  // The cost lines of one currency are added up, the sale factor is applied, and the unlock
  // reduction is rounded and then subtracted. With 100 dots at 0.8 the sale price is 80, a quarter
  // of it is 20, and 60 remain. With 25 dots half unlocked the reduction is 12, which leaves 13;
  // with 27 it is 14, which leaves 13 as well.
  const Case cases[] = {
      {{Cost("dot", 100)}, 0.8f, {-1, 0}, {0, 80}},
      {{Cost("dot", 100)}, 0.8f, {7, 0.25f}, {0, 60}},
      // 12.5 rounds to 12 and 13.5 to 14: halves go to the even neighbour.
      {{Cost("dot", 25)}, 1.0f, {7, 0.5f}, {0, 13}},
      {{Cost("dot", 27)}, 1.0f, {7, 0.5f}, {0, 13}},
      // 0.7 x 100 is 70 in float (69 in double).
      {{Cost("coin", 60), Cost("coin", 40)}, 0.7f, {-1, 0}, {70, 0}},
      // Another good's unlock progress lowers nothing; unknown cost types are ignored.
      {{Cost("dot", 40), Cost("gem", 9), Cost("coin", 3)}, 1.0f, {8, 0.5f}, {3, 40}},
  };
  for (const Case& c : cases) {
    const PaymentService::Price price = PaymentService::PriceOf(Good(7, c.costs, c.sale), c.unlock);
    EXPECT_EQ(price, c.price) << c.costs.front().amount << " at " << c.sale;
  }
}

TEST(PaymentServicePrices, TheShownPriceIsTheChargedOneNotTheFirstCostLine) {
  // The seed's good 102: one line of 2 coins at 0.8 costs 1 coin. Good 103 is the user's auto-unlock
  // good, half unlocked.
  ShopWorld w({Good(102, {Cost("coin", 2)}, 0.8f), Good(103, {Cost("dot", 60), Cost("dot", 40)})});
  w.user->unlockInfo = {103, 0.5f};
  struct Case {
    int32_t goodId;
    PaymentService::Price shown;
    bool inCoins;
    int32_t amount;
  };
  // For good 102, 2 x 0.8 = 1.6 is cut down to 1 coin. For good 103 the two lines add up to 100
  // dots, and half of that is already unlocked, so 50 remain.
  const Case cases[] = {{102, {1, 0}, true, 1}, {103, {0, 50}, false, 50}};
  for (const Case& c : cases) {
    const QylvaneProductInfo* good = PaymentService::GetProductInfoById(c.goodId);
    ASSERT_NE(good, nullptr);
    const PaymentService::Price shown = PaymentService::PriceToShow(*good);
    EXPECT_EQ(shown, c.shown) << c.goodId;
    EXPECT_EQ(shown.inCoins(), c.inCoins) << c.goodId;
    EXPECT_EQ(shown.amount(), c.amount) << c.goodId;
  }
  // BuyItem refuses exactly below the shown price: 49 dots are short of 50.
  w.user->dot = 49;
  auto& buyer = engine::World::Current().Create("Buyer").AddComponent<PaymentService>();
  int failed = 0;
  buyer.goodId = 103;
  // The failure callback has to run before BuyItem returns, because the test checks the counter
  // straight afterwards without stepping the world.
  buyer.onFailed = {[&] { ++failed; }};
  buyer.BuyItem();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(buyer.failure, PaymentService::Failure::Refused);
}

TEST(PaymentServicePreTask, AlternativesOfGoodsThatMustAllBeOwned) {
  ShopWorld w({Good(5), Good(7), Good(8), Good(9)}, {{7, 1}, {9, 2}});
  struct Case {
    const char* preTask;
    bool met;
  };
  // "|" separates alternatives and "&" joins goods that must all be owned; the user owns 7 and 9.
  // "5|7&8" fails because 5 is missing, and so is 8 in the second alternative, while "5|9&7"
  // passes through its second one. An empty text asks for nothing, but an empty or non-numeric
  // part such as in "7&" or "x&7" fails its alternative, as does a number too large for int32_t.
  const Case cases[] = {
      {"", true},     {"7", true},      {"5", false},  {"5|7", true}, {"5|7&8", false}, {"7&9", true},
      {"x&7", false}, {"5|x&7", false}, {"12", false}, {"7&", false}, {"5|9&7", true},  {"99999999999", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaymentService::CheckPreTaskCompleted(Good(1, {}, 1, -1, c.preTask)), c.met) << c.preTask;
}

TEST(PaymentServiceOwnership, CountsLimitsAndOneShotListeners) {
  ShopWorld w({Good(2, {}, 1, 3), Good(3, {}, 1, -1), Good(4, {}, 1, 1)}, {{2, 3}});
  // Good 2 was bought 3 times with a limit of 3, so it is at its limit. The unknown good 99 counts
  // as being at its limit too, which keeps it from being offered. Good 3 has no limit, and good 4
  // has 0 of 1.
  EXPECT_TRUE(PaymentService::OwnedProduct(2));
  EXPECT_EQ(PaymentService::GetOwnedProductCount(99), 0);
  EXPECT_TRUE(PaymentService::GoodReachLimit(2));
  EXPECT_TRUE(PaymentService::GoodReachLimit(99));
  EXPECT_FALSE(PaymentService::GoodReachLimit(3));
  EXPECT_FALSE(PaymentService::GoodReachLimit(4));

  std::vector<std::string> heard;
  PaymentService::AddOnProductPurchased(&heard, "Any", [&] { heard.push_back("purchased"); });
  // Good 2 is owned already, so this listener is called during registration instead of waiting for
  // a purchase.
  PaymentService::AddOnProductPurchasedListener(2, &heard, "Two", [&] { heard.push_back("two at once"); });
  PaymentService::AddOnProductPurchasedListener(3, &heard, "Three", [&] { heard.push_back("three"); });
  // The same handle again keeps one listener.
  PaymentService::AddOnProductPurchasedListener(3, &heard, "Three", [&] { heard.push_back("three"); });
  PaymentService::AddOnProductPurchasedListener(4, &heard, "Four", [&] { heard.push_back("four"); });
  PaymentService::RemoveOnProductPurchasedListener(4, &heard, "Four");
  // Setting a count of 0 is no purchase and calls nobody. The three increases that follow each
  // report "purchased", but "three" is heard once, because a listener for a single good is dropped
  // after its first call.
  PaymentService::SetOwnedProductCount(3, 0);
  PaymentService::IncreaseOwnedProductCount(3);
  PaymentService::IncreaseOwnedProductCount(3);
  PaymentService::IncreaseOwnedProductCount(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"two at once", "purchased", "three", "purchased", "purchased"}));
  EXPECT_EQ(PaymentService::GetOwnedProductCount(3), 2);
  // A negative count makes the good count as not owned, and the list still holds 5 entries, so no
  // listener was called.
  PaymentService::SetOwnedProductCount(3, -1);
  EXPECT_FALSE(PaymentService::OwnedProduct(3));
  EXPECT_EQ(heard.size(), 5u);
}

TEST(PaymentServiceOwnership, GroupsSortByIdAndNewLevelsAreMarkedForTheUser) {
  ShopWorld w({Good(9), Good(3), Good(5)});
  std::vector<int32_t> ids;
  for (const auto& good : PaymentService::GetProductsByEventId(4)) ids.push_back(good.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 5, 9}));
  EXPECT_TRUE(PaymentService::GetProductsByEventId(1).empty());

  // Two levels of track.a unlock one track, so unlockedLevels holds each track id once, in the
  // order of first appearance.
  PaymentService::AddLevels({{"track.a", "EZ"}, {"track.a", "HD"}, {"track.b", "EZ"}});
  EXPECT_EQ(w.user->unlockedLevels, (std::vector<std::string>{"track.a", "track.b"}));
  EXPECT_TRUE(PaymentService::TrackUnlocked("track.a"));
  // The key ends in the user id, so a track marked as new for one account is not marked for
  // another on the same machine.
  EXPECT_TRUE(SaveManagement::Current().HasKey("trackNeedConfirm_track.a_u-9"));
  // Repeated items are merged by adding their amounts: 1 + 2 = 3 for bio.x, which leaves two
  // entries for three inputs.
  PaymentService::AddItems({{"bio.x", 1}, {"bio.x", 2}, {"layout.y", 1}});
  ASSERT_EQ(w.user->getItems.size(), 2u);
  EXPECT_EQ(w.user->getItems[0].amount, 3);
}

TEST(PaymentServicePurchase, AnAnswerIsAppliedInFullOrNotAtAll) {
  ShopWorld w({Good(102, {Cost("dot", 30)}), Good(103)});
  std::vector<std::string> heard;
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Show", [&] {
    heard.push_back(std::to_string(PaymentService::Dots()) + "/" + std::to_string(PaymentService::Coin()));
  });
  // An answer that carries neither balance is refused, and the refusal must come before anything
  // is written: the count stays 0 and the dots stay 100.
  PurchaseResultInfo bare;
  bare.hasNewDots = false;
  bare.hasNewCoins = false;
  EXPECT_FALSE(PaymentService::ApplyPurchaseResult(102, bare));
  EXPECT_EQ(PaymentService::GetOwnedProductCount(102), 0);
  EXPECT_EQ(w.user->dot, 100);

  PurchaseResultInfo answer;
  answer.newDots = 70;
  answer.newCoins = 5;
  answer.newLevels = {{"track.nova", "EZ"}};
  answer.currentUnlockProduct = 103;
  answer.unlockProgress = 0.25f;
  answer.unlockedProducts = {103};
  int banners = 0;
  PaymentService::SetUpdateBannerStatus([&] { ++banners; });
  EXPECT_TRUE(PaymentService::ApplyPurchaseResult(102, answer));
  // Both balances are stored before the one notification goes out. Two separate writes would have
  // been heard as "70/5" twice or with a stale half.
  EXPECT_EQ(heard, (std::vector<std::string>{"70/5"}));
  // The banner callback runs once for the whole answer, although the answer makes two goods owned:
  // the one bought and the unlocked 103.
  EXPECT_EQ(banners, 1);
  EXPECT_TRUE(PaymentService::OwnedProduct(102));
  EXPECT_TRUE(PaymentService::OwnedProduct(103));
  EXPECT_TRUE(PaymentService::TrackUnlocked("track.nova"));
  EXPECT_EQ(w.user->unlockInfo, (AutoUnlockinfo{103, 0.25f}));
}

TEST(PaymentServicePurchase, RefusedLocallyWithoutARequest) {
  ShopWorld w({Good(2, {Cost("dot", 30)}, 1, 1), Good(3, {Cost("coin", 6)}), Good(4, {}, 1, -1, "5"), Good(5)},
              {{2, 1}});
  struct Case {
    int32_t goodId;
    const char* why;
  };
  // Good 2 is at its limit of 1, good 3 costs 6 coins against the user's 5, good 4 needs the
  // unowned good 5, and 77 does not exist.
  const Case cases[] = {{2, "limit reached"}, {3, "short of coins"}, {4, "pre-task"}, {77, "unknown"}};
  for (const Case& c : cases) {
    auto& buyer = engine::World::Current().Create("Buyer").AddComponent<PaymentService>();
    int failed = 0;
    buyer.goodId = c.goodId;
    buyer.onFailed = {[&] { ++failed; }};
    buyer.onSuccess = {[&] { ADD_FAILURE() << c.why; }};
    buyer.BuyItem();
    EXPECT_EQ(failed, 1) << c.why;
  }
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, "Product `77` not found"));
  // The first three refusals are ordinary outcomes and log no error; the unknown id alone does.
  EXPECT_EQ(w.world.log().Count(engine::LogLevel::Error), 1u);
}

TEST(PaymentServiceOwnership, TheSongMapNamesExistingLevelsAndTheLaterGoodWins) {
  // The content text lists level ids separated by ";". Here "later" means the order in which the
  // goods were delivered, not their ids: 3 comes after 9 in the list and so takes over "nova".
  ShopWorld w({Good(9, {}, 1, -1, "", "lumen;nova;gone"), Good(3, {}, 1, -1, "", "nova"), Good(5)});
  auto& root = engine::World::Current().Create("App");
  auto& levels = root.AddComponent<LevelControl>();
  root.AddComponent<GameManager>().levelControl = &levels;
  std::vector<std::shared_ptr<Level>> list;
  for (const char* id : {"lumen", "nova"}) {
    auto level = std::make_shared<Level>();
    level->id = id;
    level->levelInfo = std::make_shared<LevelInfo>();
    list.push_back(level);
  }
  levels.SetLevelControl(list, {{"lumen", 1}, {"nova", 2}});
  std::map<std::string, int32_t> sold;
  for (const auto& [levelId, good] : PaymentService::GetSongProductMap()) sold[levelId] = good.id;
  // "gone" has no level in the LevelControl and is dropped, and good 5 with its empty content adds
  // nothing.
  EXPECT_EQ(sold, (std::map<std::string, int32_t>{{"lumen", 9}, {"nova", 3}}));
}

}  // namespace
}  // namespace qylvane
