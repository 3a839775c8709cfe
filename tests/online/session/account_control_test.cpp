/*
 * Drives AccountControl through login, logout and refresh with a scripted SDK, and checks what
 * ends up in the static services it fills and empties, such as PaymentService, GameFeatures and
 * ChallengeData. A SessionWorld sets the SDK's answer to a serialized player, so a login runs to
 * its end inside the Login call and the checks can follow at once. The failure cases change that
 * answer first; the logout cases log in, leave state behind and then look for leftovers. The
 * refresh test adds a loopback HTTP server, because a refresh travels through the request layer
 * and not the SDK.
 */
#include "online/session/account_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/save/save_management.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/text/json_writer.h"
#include "online/neighbours/challenge_data.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/request/my_request.h"
#include "online/request/request_layer_services.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_game_services.h"
#include "online/sdk/sdk_helper.h"
#include "online/session/game_features.h"
#include "online/session/session_hooks.h"
#include "tests/online/request/request_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stub_sdk.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// An SDK whose login answers with a fixed text (or fails) and which notes its logouts.
class LoginSDK : public testing::StubSDK {
 public:
  // Answers before returning, so callers see the result without stepping a frame. The logout
  // callback is stored first and is therefore kept even when the login fails. An unset answer is
  // the failing case; onFailed may be empty, while onFinished is called without a check.
  void Login(std::function<void(const std::string&)> onFinished, Action onFailed, Action onLogout) override {
    sdkLogout = std::move(onLogout);
    if (answer) {
      loggedIn = true;
      onFinished(*answer);
    } else if (onFailed) {
      onFailed();
    }
  }
  // Only notes the call and never runs sdkLogout, so a logout begun by the account does not come
  // back through the SDK's callback.
  void Logout(bool keep) override { calls.push_back(keep ? "Logout keep" : "Logout"); }

  std::optional<std::string> answer;
  // The callback from the latest Login, empty before it; calling it plays a logout that starts
  // inside the SDK.
  Action sdkLogout;
  std::vector<std::string> calls;
};

// The values are distinct so that each can be recognised in the service it lands in: 40 dots in
// PaymentService, good 102 in the shop, level 1001 in the challenge table, "3" behind the "limit:"
// flag.
User Player() {
  User user;
  user._id = "u-17";
  user.username = "Ayla#0001";
  user.dot = 40;
  user.coin = 3;
  user.features = {"limit:3"};
  QylvaneProductEvent group;
  group.eventId = 1;
  QylvaneProductInfo good;
  good.id = 102;
  good.getLimit = 1;
  group.goods = {good};
  user.getProducts = {group};
  ChallengeLevelInfo level;
  level.id = 1001;
  user.challenge = {level};
  return user;
}

struct SessionWorld {
  // The body runs after all the member initialisers, so scenes and sdk are ready here although
  // they are declared further down. Writing the player as JSON makes Login parse a record instead
  // of receiving a ready object.
  SessionWorld() {
    root.AddComponent<GameManager>().sceneManager = &scenes;
    sdk->answer = engine::WriteJson(Player());
    SDKHelper::SetImplement(sdk);
  }
  AccountControl& Account() { return *AccountControl::Instance(); }

  // Must stay the first member: the initialisers below call World::Current() in declaration order,
  // and destruction in reverse order takes the world down last.
  TestWorld world;
  engine::GameObject& root = engine::World::Current().Create("App");
  SceneManager& scenes = root.AddComponent<SceneManager>();
  engine::GameObject& sessionObject = engine::World::Current().Create("Session");
  AccountControl& account = sessionObject.AddComponent<AccountControl>();
  std::shared_ptr<LoginSDK> sdk = std::make_shared<LoginSDK>();
};

TEST(AccountControlLogin, FillsTheServicesInOrderThenFinishes) {
  SessionWorld w;
  std::vector<std::string> journal;
  // The listener reads the services at the moment it is told, so its journal entry shows what was
  // already filled by then. The journal's address is the owner half of the listener's key.
  GameFeatures::AddOnFeatureUpdatedListener(&journal, "Note", [&] {
    // The balances and the shop are in place before the flags; the challenge table comes after.
    journal.push_back("features dots=" + std::to_string(PaymentService::Dots()) +
                      " shop=" + std::to_string(PaymentService::GetProductInfoById(102) != nullptr) +
                      " table=" + std::to_string(ChallengeData::ChallengeLevelTable() != nullptr));
  });
  w.account.Login(
      [&] {
        const auto& table = ChallengeData::ChallengeLevelTable();
        // A missing table short-circuits to false. The bool becomes "1" or "0" in the text, so
        // "finished table=1" needs both the table and level 1001.
        journal.push_back("finished table=" + std::to_string(table && table->GetLevelById(1001)));
      },
      [&] { journal.push_back("failed"); });
  // Comparing the whole journal also proves that each callback ran once, in this order, and that
  // the failure callback stayed silent.
  EXPECT_EQ(journal, (std::vector<std::string>{"features dots=40 shop=1 table=0", "finished table=1"}));
  ASSERT_NE(w.account.user, nullptr);
  // Compares addresses: the hook hands out the account's own user, not a copy.
  EXPECT_EQ(SessionHooks::Current().User(), w.account.user.get());
  EXPECT_EQ(RequestLayerServices::Current().sessionUserId(), "u-17");
  EXPECT_EQ(SDKGameServices::Current().username(), "Ayla#0001");
  EXPECT_EQ(GameFeatures::GetFeatureProperty("limit:"), "3");
}

TEST(AccountControlLogin, AFailedSDKLoginLeavesNoUser) {
  SessionWorld w;
  w.sdk->answer.reset();
  int failed = 0;
  w.account.Login([] { ADD_FAILURE() << "finished"; }, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(w.account.user, nullptr);
}

TEST(AccountControlLogin, AnUnreadableUserRecordShowsAPopupAndGoesBackToTheFirstScene) {
  SessionWorld w;
  // Well-formed JSON, but text stands where dot needs a number, so the SDK login succeeds and
  // reading the record is what fails.
  w.sdk->answer = "{\"dot\": \"many\"}";
  std::vector<std::string> popups;
  AppHooks::PopupResult answer;
  // Holds the popup's result callback instead of answering it, so the state can be checked while
  // the popup is still open.
  AppHooks::Current().showPopup = [&](const AppHooks::PopupRequest& r, AppHooks::PopupResult onResult) {
    popups.push_back(r.titleKey + "/" + r.textKey);
    answer = std::move(onResult);
  };
  w.account.Login([] { ADD_FAILURE() << "finished"; }, [] { ADD_FAILURE() << "failed"; });
  EXPECT_EQ(popups, (std::vector<std::string>{"system.error/system.internalError"}));
  EXPECT_EQ(w.account.user, nullptr);
  ASSERT_TRUE(answer);
  // Answering the popup is the step that leads to the keeping logout and the first scene; neither
  // of Login's callbacks is used on this path.
  answer(1);
  EXPECT_EQ(w.sdk->calls, (std::vector<std::string>{"Logout keep"}));
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, AccountControl::kFirstScene);
}

TEST(AccountControlInstance, TheFirstToWakeStaysAndALaterOneRemovesItself) {
  SessionWorld w;
  auto& second = engine::World::Current().Create("Second").AddComponent<AccountControl>();
  // After the step the plain reference may dangle, so only this Ref, which turns false once its
  // component is gone, is tested.
  engine::Ref<AccountControl> secondRef(second);
  w.world.Step();
  EXPECT_EQ(AccountControl::Instance(), &w.account);
  EXPECT_FALSE(secondRef);
}

TEST(AccountControlInstance, ANewRuntimeStartsWithoutASession) {
  { SessionWorld w; }
  TestWorld world;
  EXPECT_EQ(AccountControl::Instance(), nullptr);
}

TEST(AccountControlLogout, EveryKindClearsTheSessionAndStartsAgainAtTheFirstScene) {
  struct Case {
    const char* name;
    void (AccountControl::*logout)();
    std::vector<std::string> sdkCalls;
  };
  // The expected SDK calls are what tells the three kinds apart: a full logout, one that keeps,
  // and none when the SDK has already logged out by itself.
  const Case cases[] = {
      {"Logout", &AccountControl::Logout, {"Logout"}},
      {"BackToFirstScene", &AccountControl::BackToFirstScene, {"Logout keep"}},
      {"OnSDKLoggedOut", &AccountControl::OnSDKLoggedOut, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionWorld w;
    // Login accepts empty callbacks; the next line is what shows that it worked.
    w.account.Login({}, {});
    ASSERT_NE(w.account.user, nullptr);
    UserShopInfo shop;
    UserShopCache::SetUserShopInfo(shop);
    SaveManagement::Current().SaveString(SaveManagement::kPassword, "secret");
    auto& kept = engine::World::Current().Create("Kept");
    engine::Ref<engine::GameObject> keptRef(kept);
    // Marked to survive scene loads, so a load alone would not remove it; the logout has to.
    w.scenes.DontDestroyOnLoadScene(kept);
    TouchBlocker::normalLock().Lock();
    // Locked twice on purpose: a logout that undid a single lock would leave this one held and
    // fail the check below.
    TouchBlocker::animLock().Lock();
    TouchBlocker::animLock().Lock();
    BottomBar::BackLock().Lock();

    (w.account.*c.logout)();
    w.world.Step();

    EXPECT_EQ(w.sdk->calls, c.sdkCalls);
    EXPECT_EQ(w.account.user, nullptr);
    EXPECT_EQ(PaymentService::Dots(), 0);
    EXPECT_EQ(PaymentService::GetProductInfoById(102), nullptr);
    EXPECT_FALSE(UserShopCache::UserShopInfo());
    EXPECT_EQ(SaveManagement::Current().LoadString(SaveManagement::kPassword, std::nullopt), "");
    EXPECT_FALSE(keptRef);
    EXPECT_FALSE(TouchBlocker::normalLock().Locked());
    EXPECT_FALSE(TouchBlocker::animLock().Locked());
    EXPECT_FALSE(BottomBar::BackLock().Locked());
    EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, AccountControl::kFirstScene);
    // The session itself outlives the load.
    EXPECT_EQ(AccountControl::Instance(), &w.account);
  }
}

TEST(AccountControlLogout, TheSDKsOwnLogoutCallbackLogsOutWithoutCallingTheSDK) {
  SessionWorld w;
  w.account.Login({}, {});
  ASSERT_TRUE(w.sdk->sdkLogout);
  // Runs what the account passed to Login as onLogout. The empty call list shows that the SDK is
  // not told about a logout it announced.
  w.sdk->sdkLogout();
  EXPECT_TRUE(w.sdk->calls.empty());
  EXPECT_EQ(w.account.user, nullptr);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// The refresh on focus against a server whose sealed replies the test writes: a reply without its
// user changes nothing; one with a user renames and replaces balances and flags.
TEST(AccountControlRefresh, AReplyWithoutAUserChangesNothing) {
  SessionWorld w;
  std::mutex mutex;
  std::string answer;
  // The mutex guards the reply text, which this handler reads while serving and the refresh helper
  // writes. The reply is sealed for "u-17", the id of the logged-in player.
  testing::LoopbackHttpServer server([&](const testing::LoopbackHttpServer::Received& request) {
    std::lock_guard lock(mutex);
    return testing::RequestWorld::SealedFor(request, answer, "u-17");
  });
  GameServerSettings settings;
  settings.serverPublicKey = testing::ServerKey().PublicKeyBase64Der();
  MyRequest::Configure(settings);
  w.world.runtime().Get<engine::HttpClient>();
  w.sdk->origin = server.Url("");
  w.account.Login({}, {});
  ASSERT_NE(w.account.user, nullptr);
  int heard = 0;
  // Both listeners raise the same counter, so one full refresh adds 2: one for the flags and one
  // for the balances.
  GameFeatures::AddOnFeatureUpdatedListener(&heard, "Heard", [&] { ++heard; });
  PaymentService::AddOnBalanceUpdatedListener(&heard, "Heard", [&] { ++heard; });

  auto refresh = [&](const std::string& reply) {
    {
      std::lock_guard lock(mutex);
      answer = reply;
    }
    // Taken before the fetch so that the wait needs a new request to arrive. Checking only for
    // nothing in flight could hold before the request had even started.
    const size_t before = server.received().size();
    AccountControl::FetchUserInfo();
    ASSERT_TRUE(testing::StepUntil(
        w.world, [&] { return server.received().size() > before && engine::HttpClient::Current().InFlight() == 0; }));
    // When a reply changes nothing there is no event to wait for, so a few more frames give an
    // unwanted change time to show.
    w.world.StepFrames(3);
  };
  // The two ways a reply can lack its user: no data key at all, and data that is null.
  for (const char* empty : {R"({"code":0})", R"({"code":0,"data":null})"}) {
    SCOPED_TRACE(empty);
    refresh(empty);
    EXPECT_EQ(w.account.user->username, "Ayla#0001");
    EXPECT_EQ(GameFeatures::GetFeatures(), std::vector<std::string>{"limit:3"});
    EXPECT_EQ(w.account.user->features, std::vector<std::string>{"limit:3"});
    EXPECT_EQ(PaymentService::Dots(), 40);
    EXPECT_EQ(heard, 0);
  }

  // The new flags replace the old ones instead of joining them: "limit:3" is gone and only "mode"
  // remains.
  refresh(R"({"code":0,"data":{"username":"Ayla#0002","dot":7,"coin":1,"features":["mode"]}})");
  EXPECT_EQ(w.account.user->username, "Ayla#0002");
  EXPECT_EQ(GameFeatures::GetFeatures(), std::vector<std::string>{"mode"});
  EXPECT_EQ(PaymentService::Dots(), 7);
  EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace qylvane
