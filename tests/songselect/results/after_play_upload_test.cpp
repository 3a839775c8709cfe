/*
 * Drives two entry points of AfterPlayUpload: Grant, which spreads one answer over the user, the
 * saves and the owned products, and MaybeAskForStoreReview, which decides whether the SDK is asked
 * for a review. The fixture shares a single user with PaymentService and SessionHooks, so the
 * tests can read the effects back from that user, the service and the saves.
 */
#include "songselect/results/after_play_upload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "engine/testing/test_world.h"
#include "online/payment/payment_service.h"
#include "online/sdk/sdk_helper.h"
#include "online/session/session_hooks.h"
#include "tests/support/stub_sdk.h"

namespace qylvane {
namespace {

// Adds the review interface to the stub, so an SDK that offers a review and one that does not
// differ only in their type.
class ReviewingSDK : public testing::StubSDK, public ISupportStoreReviewSDK {
 public:
  void ShowStoreReview() override { ++shown; }
  int shown = 0;
};

class AfterPlayUploadTest : public ::testing::Test {
 protected:
  AfterPlayUploadTest() {
    user->_id = "u-42";
    user->getItems = {{"illustration.aurora", 1}};
    QylvaneProductEvent shop;
    for (int32_t id : {5, 8}) {
      QylvaneProductInfo good;
      good.id = id;
      shop.goods.push_back(good);
    }
    user->getProducts = {shop};
    PaymentService::Init(user);
    // The hook reaches the user through `this` and returns a raw pointer, so it may be called only
    // while the fixture lives.
    SessionHooks::Current().user = [this] { return user.get(); };
  }

  engine::testing::TestWorld world;
  std::shared_ptr<User> user = std::make_shared<User>();
};

TEST_F(AfterPlayUploadTest, TheAnswerUnlocksLevelsAddsItemsCountsProductsAndMovesTheAutoUnlock) {
  AfterPlayResult answer;
  // tidewalk drops on two difficulties but must be unlocked once. The "track." prefix stays in
  // unlockedLevels and is left out of the confirm key.
  answer.dropedLevels = {{"track.tidewalk", "HD"}, {"track.tidewalk", "IN"}, {"track.lumen", "EZ"}};
  answer.dropedItems = {{"illustration.aurora", 2}, {"layout.night", 1}};
  // Repeats count: product 5 is listed twice and ends with two owned.
  answer.unlockedProducts = {5, 5, 8};
  answer.currentUnlockProduct = 9;
  answer.unlockProgress = 0.25f;
  AfterPlayUpload::Grant(answer);

  EXPECT_EQ(user->unlockedLevels, (std::vector<std::string>{"track.tidewalk", "track.lumen"}));
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(SaveManagement::Current().LoadInt(SaveManagement::TrackNeedConfirmKey("tidewalk", "u-42"), -1), 0);
  // The item already owned is added to, 1 + 2 = 3, and the new one goes to the end.
  EXPECT_EQ(user->getItems, (std::vector<OwnedItemInfo>{{"illustration.aurora", 3}, {"layout.night", 1}}));
  EXPECT_EQ(PaymentService::GetOwnedProductCount(5), 2);
  EXPECT_EQ(PaymentService::GetOwnedProductCount(8), 1);
  EXPECT_EQ(user->unlockInfo.current, 9);
  EXPECT_FLOAT_EQ(user->unlockInfo.progress, 0.25f);
}

TEST_F(AfterPlayUploadTest, TheStoreReviewIsAskedForOnceAfterAHighRateOnALaterLevel) {
  struct Case {
    float rate;
    int32_t serial;
    bool shownBefore;
    bool sdkOffersIt;
    bool asked;
  };
  // The first row sits on both limits, a rate of 110 and a serial of 24. Each later row breaks one
  // condition: 109.99 and 23 fall just short, then comes a negative serial, a review already shown
  // and an SDK without reviews.
  const std::vector<Case> cases = {
      {110.0f, 24, false, true, true},  {109.99f, 24, false, true, false}, {115.0f, 23, false, true, false},
      {115.0f, -1, false, true, false}, {115.0f, 30, true, true, false},   {115.0f, 30, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " at " + std::to_string(c.serial));
    // The rows share one save, so the flag left by one row has to go before the next.
    SaveManagement::Current().DeleteKey(SaveManagement::kStoreReviewShown);
    if (c.shownBefore) SaveManagement::Current().SaveBool(SaveManagement::kStoreReviewShown, true);
    auto sdk = c.sdkOffersIt ? std::make_shared<ReviewingSDK>() : nullptr;
    SDKHelper::SetImplement(sdk ? std::shared_ptr<ISDKImplement>(sdk) : std::make_shared<testing::StubSDK>());
    AfterPlayUpload::MaybeAskForStoreReview(c.rate, c.serial);
    EXPECT_EQ(sdk ? sdk->shown : 0, c.asked ? 1 : 0);
    // An SDK that cannot ask leaves the flag unset, so the review is not used up.
    EXPECT_EQ(SaveManagement::Current().LoadBool(SaveManagement::kStoreReviewShown, false), c.asked || c.shownBefore);
  }
}

}  // namespace
}  // namespace qylvane
