// The main menu's counts against the running local game server: a signed-in player's first menu stores
// the shop's refresh time without a dot, the dot rises once the refresh time passes while the menu is
// open, and the next start after the shop moved on raises it again; the new-song count is stored for
// the signed-in player.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/save/save_management.h"
#include "engine/net/http_client.h"
#include "engine/text/date_time.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/frontend/mainmenu/main_menu_world.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"

namespace qylvane {
namespace {

constexpr const char* kServerNow = "2026-12-27 10:00:00";

class MainMenuLiveTest : public ::testing::Test {
 protected:
  MainMenuLiveTest() {
    server.SetClock(kServerNow);
    // The client's calendar stands where the server's does, in one zone.
    auto now = engine::ParseDateTime(kServerNow, std::chrono::seconds(0));
    EXPECT_TRUE(now.ok());
    w.world.wallClock().SetUtcOffset(std::chrono::seconds(0));
    if (now.ok()) w.world.wallClock().Set(*now);
    const GameServerSettings settings = testing::SettingsOf(server.ClientConfig());
    MyRequest::Configure(settings);
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = settings.token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    account = &w.world.Create("Session").AddComponent<AccountControl>();
    w.world.Step();
    bool finished = false;
    bool failed = false;
    account->Login([&] { finished = true; }, [&] { failed = true; });
    Await([&] { return finished || failed; }, "the login");
    EXPECT_TRUE(finished);
  }

  static testing::MainMenuWorld::Options Online() {
    testing::MainMenuWorld::Options options;
    options.online = true;
    return options;
  }

  // Steps frames until `done` holds, the server answering meanwhile.
  void Await(const std::function<bool()>& done, const char* what) {
    EXPECT_TRUE(testing::StepUntil(w.world, done, std::chrono::minutes(2))) << "never came: " << what;
  }

  std::string FetchShop() {
    bool done = false;
    QylvaneServer::GetUserShop(
        false, false, [&] { done = true; },
        [&](const QylvaneServer::ErrorResult& error) {
          ADD_FAILURE() << "get_user_shop: " << error.code;
          done = true;
        });
    Await([&] { return done; }, "get_user_shop");
    const auto& shop = UserShopCache::UserShopInfo();
    return shop ? shop->refreshTime : std::string();
  }

  std::string Uid() const { return account->user ? account->user->_id : std::string(); }
  int ShopDot() { return SaveManagement::Current().LoadInt(SaveManagement::ShopRefreshKey(Uid()), 0); }
  std::string StoredRefresh() {
    return SaveManagement::Current().LoadString(SaveManagement::ShopRefreshTimeKey(Uid()), "").value_or("");
  }

  testing::DevServer server;
  testing::MainMenuWorld w{Online()};
  AccountControl* account = nullptr;
};

TEST_F(MainMenuLiveTest, TheShopDotFollowsTheServersRefreshTime) {
  const std::string first = FetchShop();
  ASSERT_FALSE(first.empty());
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  EXPECT_EQ(StoredRefresh(), first) << "the first start stores the shop's time";
  EXPECT_EQ(ShopDot(), 0) << "and raises no dot";
  EXPECT_EQ(SaveManagement::Current().LoadInt(SaveManagement::NewSongCountKey(Uid()), -1), 6);

  // The refresh time passes while the menu is open: the dot rises within the routine's next look.
  const auto refresh = UserShopCache::UserShopInfo()->refreshDateTime;
  ASSERT_TRUE(refresh);
  w.world.wallClock().Set(*refresh + std::chrono::seconds(1));
  w.world.StepFor(3601, 1.0);
  EXPECT_EQ(ShopDot(), 1);
  menu->StartLerpPage(1);
  ASSERT_TRUE(w.Settle());
  menu::MainPageButtonControl* view = nullptr;
  for (const auto& v : menu->mainPageButtonControls())
    if (v && v->pageIndex == 1) view = v.Get();
  ASSERT_TRUE(view && view->newHintDot);
  EXPECT_TRUE(view->newHintDot->activeSelf()) << "the collections page shows it";

  // The shop moves on at the server; the dot is seen and cleared; the next start raises it again.
  server.AdvanceClock(25 * 3600);
  const std::string second = FetchShop();
  ASSERT_NE(second, first);
  SaveManagement::Current().SaveInt(SaveManagement::ShopRefreshKey(Uid()), 0);
  // A logout: the kept objects go and the game starts over from another scene.
  GameManager::CurrentSceneManager()->ClearDontDestroyOnLoadObject();
  engine::SceneLoader::Current().Register("MenuLiveElsewhere", [] { engine::World::Current().Create("Elsewhere"); });
  ASSERT_TRUE(GameManager::CurrentSceneManager()->StartNextScene("MenuLiveElsewhere", 0));
  Await([] { return engine::SceneLoader::Current().activeScene().name == "MenuLiveElsewhere"; }, "the other scene");
  w.world.StepFor(0.2);
  ASSERT_FALSE(MainMenuControl::Instance());
  ASSERT_TRUE(w.Enter());
  EXPECT_EQ(StoredRefresh(), second);
  EXPECT_EQ(ShopDot(), 1);
}

}  // namespace
}  // namespace qylvane
