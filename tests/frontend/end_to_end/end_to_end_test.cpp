// The whole game from its first scene against the running local game server, driven by touches and the
// back key as a player drives it, from a fresh data folder: the gate, the sign-in, the download with
// its prompt and bar, the main menu and back out to the first scene; then what the server stored; then a
// second start over the same folder, which downloads nothing and signs the same player in. Each screen
// reached is pictured for the gallery (see tools/refresh_screens.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "frontend/gate/get_server_config.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "frontend/start/fake_game_start.h"
#include "frontend/start/game_start.h"
#include "online/session/account_control.h"
#include "tests/frontend/end_to_end/road_world.h"
#include "tests/frontend/end_to_end/screen_gallery.h"
#include "tests/frontend/start/start_world.h"

namespace qylvane {
namespace {

using testing::DevServer;
using testing::RoadWorld;
using testing::ScreenGallery;
using namespace std::chrono_literals;

DevServer::Options ServingThePack() {
  DevServer::Options options;
  options.contentDir = testing::kRoadPack;
  return options;
}

class EndToEnd : public ::testing::Test {
 protected:
  void Picture(ScreenGallery& gallery, const std::string& name) {
    const auto saved = gallery.Take(name);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_GT(gallery.lastDistinctColours(), 2) << name << " is blank";
  }
  static GameStartNowBarControl& Bar() { return *GameStart::instance()->nowBarControl; }
  static std::string UserId() {
    AccountControl* account = AccountControl::Instance();
    return account && account->user ? account->user->_id : std::string();
  }

  DevServer server{ServingThePack()};
  testing::ScratchDir data;
};

TEST_F(EndToEnd, ANewPlayerWalksTheWholeRoadAndASecondStartKeepsThePlayer) {
  std::string uid;
  {
    RoadWorld g(server, data.path());
    ScreenGallery gallery;
    ASSERT_TRUE(gallery.ok());
    ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
    g.Step();
    Picture(gallery, "before_game");

    // The configuration passes, the start scene signs in and asks before the download.
    ASSERT_TRUE(g.AwaitScene(GameStart::kSceneName)) << g.TopWindowText();
    ASSERT_TRUE(g.Await([] { return GameStart::instance() && Bar().state() == 1; })) << g.TopWindowText();
    EXPECT_TRUE(GameStart::instance()->loggedIn());
    uid = UserId();
    ASSERT_FALSE(uid.empty());
    g.Settle(0.9);
    Picture(gallery, "download_prompt");
    ASSERT_TRUE(g.Tap("GameStart/NowBar/Confirm/Download"));
    float seen = 0;
    ASSERT_TRUE(g.Await([&] {
      const float p = Bar().targetProgress();
      if (seen == 0 && p > 0.2f && p < 0.9f) {
        seen = p;
        Picture(gallery, "download_progress");
      }
      return GameStart::instance()->loadOver();
    })) << g.TopWindowText();
    EXPECT_GT(seen, 0) << "the bar was seen moving";
    g.Settle(1.0);
    Picture(gallery, "game_start");

    // Into the main menu by the start button.
    ASSERT_TRUE(g.Tap("GameStart/StartButton"));
    ASSERT_TRUE(g.Await([] {
      MainMenuControl* menu = MainMenuControl::Instance();
      return menu && menu->phase() == kit::Screen::Phase::Shown;
    }));
    g.Settle(2.0);
    Picture(gallery, "main_menu");

    // Back out to the title, and the sign-out there back to the first scene.
    g.Back();
    ASSERT_TRUE(g.AwaitScene(FakeGameStart::kSceneName));
    g.Settle(2.0);
    Picture(gallery, "title");
    ASSERT_TRUE(g.Tap("FakeGameStart/Account"));
    g.Settle(0.5);
    ASSERT_TRUE(g.Tap("FakeGameStart/AccountSettings/Panel/Logout")) << "the account panel";
    g.Settle(0.5);
    const size_t signedIn = g.scenes.size();
    ASSERT_TRUE(g.TapWindow("Confirm")) << g.Where();
    ASSERT_TRUE(g.AwaitEntered(GetServerConfig::kSceneName, signedIn)) << g.Where();
    EXPECT_EQ(g.quits, 0);
    EXPECT_EQ(g.scenes, (std::vector<std::string>{GetServerConfig::kSceneName, GameStart::kSceneName,
                                                  MainMenuControl::kSceneName, FakeGameStart::kSceneName,
                                                  GetServerConfig::kSceneName, GameStart::kSceneName}));
  }
  // The second start over the same data folder: nothing to download, the same player.
  {
    RoadWorld g(server, data.path());
    ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
    bool asked = false;
    ASSERT_TRUE(g.Await([&] {
      GameStart* start = GameStart::instance();
      if (start && start->nowBarControl && Bar().state() == 1) asked = true;
      return start && start->loadOver();
    })) << g.TopWindowText();
    EXPECT_FALSE(asked) << "no prompt";
    EXPECT_EQ(GameStart::instance()->lastPlan().total, 0);
    EXPECT_EQ(UserId(), uid);
  }
}

}  // namespace
}  // namespace qylvane
