// Every page of the main menu reached by touch and left again, against the running local game server:
// the disc selection, the song selection behind it and its settings, the collections with each tab, the
// challenge screen, each back to the kept menu by the back key; then the back key on the start page leaves to the
// title, whose sign-out (confirmed) goes back to the first scene with the player dropped, and the start scene signs the
// player in again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

#include "collections/scene/collections_control.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/settings/settings_panel_control.h"
#include "frontend/start/fake_game_start.h"
#include "frontend/start/game_start.h"
#include "online/session/account_control.h"
#include "songselect/challenge/challenge_control.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/scene/level_select_control.h"
#include "tests/frontend/mainmenu/main_menu_world.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

std::string Active() { return engine::SceneLoader::Current().activeScene().name; }

class MainMenuRoadLiveTest : public ::testing::Test {
 protected:
  MainMenuRoadLiveTest() { account = testing::SignIn(w.world, server); }

  static testing::MainMenuWorld::Options Online() {
    testing::MainMenuWorld::Options options;
    options.online = true;
    return options;
  }

  void Await(const std::function<bool()>& done, const std::string& what) {
    testing::AwaitServer(w.world, done, what.c_str());
  }
  void AwaitScene(const std::string& name) {
    Await([&] { return Active() == name; }, "the scene " + name);
  }
  // The kept menu back and working, its carousel at rest.
  void AwaitMenu() {
    Await(
        [] {
          MainMenuControl* menu = MainMenuControl::Instance();
          return menu && menu->Working() && menu->gameObject().activeInHierarchy() && menu->carousel().Settled() &&
                 !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked();
        },
        "the main menu again");
  }
  void BackKey() {
    w.feed->events.push_back(engine::InputEvent::Escape());
    w.world.Step();
  }
  // Glides to the page and taps its button, as a player would after a swipe.
  void OpenPage(int page) {
    MainMenuControl* menu = MainMenuControl::Instance();
    ASSERT_TRUE(menu);
    menu->StartLerpPage(menu->GetNearestButtonIndex(page));
    ASSERT_TRUE(w.Settle());
    w.world.StepFor(0.3);
    for (const auto& view : menu->mainPageButtonControls()) {
      if (view && view->pageIndex == menu->carousel().Centre()) {
        const auto centre = w.ui.CentreOf(view->gameObject());
        ASSERT_TRUE(centre);
        w.TapAt(*centre);
        return;
      }
    }
    FAIL() << "no button for page " << page;
  }
  // The back key, pressed until the kept menu is back (each screen's own steps: a panel, then the screen).
  void BackToMenu(const std::string& from) {
    for (int presses = 0; presses < 4 && Active() != MainMenuControl::kReturnScene; ++presses) {
      BackKey();
      w.world.StepFor(1.5);
    }
    EXPECT_EQ(Active(), MainMenuControl::kReturnScene) << "back from " << from;
    AwaitMenu();
  }

  testing::DevServer server;
  testing::MainMenuWorld w{Online()};
  AccountControl* account = nullptr;
};

TEST_F(MainMenuRoadLiveTest, EveryPageIsReachedByTouchAndTheBackKeyLeadsHomeThenOut) {
  ASSERT_TRUE(account && account->user);
  const std::string uid = account->user->_id;
  ASSERT_TRUE(w.Enter());

  // The start page: the disc selection, and the song selection behind its centred disc.
  OpenPage(0);
  AwaitScene(DiscSelectControl::kSceneName);
  Await([] { return DiscSelectControl::Instance() && DiscSelectControl::Instance()->started(); }, "the discs");
  w.world.StepFor(1.0);
  BackToMenu("the disc selection");
  OpenPage(0);
  AwaitScene(DiscSelectControl::kSceneName);
  Await([] { return DiscSelectControl::Instance() && DiscSelectControl::Instance()->started(); }, "the discs");
  w.world.StepFor(1.0);
  DiscSelectControl* discs = DiscSelectControl::Instance();
  engine::GameObject* centred = nullptr;
  for (const auto& entry : discs->entryButtons()) {
    if (!entry || !entry->gameObject().activeInHierarchy()) continue;
    const auto at = w.ui.CentreOf(entry->gameObject());
    if (at && std::abs(at->x - 540) < 100) centred = &entry->gameObject();
  }
  ASSERT_TRUE(centred) << "the centred disc";
  w.TapAt(*w.ui.CentreOf(*centred));
  AwaitScene(LevelSelectControl::kSceneName);
  w.world.StepFor(2.0);
  // The settings, from the song selection, and back to it.
  ASSERT_TRUE(w.Tap("LevelSelect/Settings"));
  AwaitScene(SettingsPanelControl::kSceneName);
  w.world.StepFor(1.5);
  BackKey();
  AwaitScene(LevelSelectControl::kSceneName);
  w.world.StepFor(2.0);
  BackKey();
  AwaitScene(DiscSelectControl::kSceneName);
  Await([] { return DiscSelectControl::Instance() && DiscSelectControl::Instance()->started(); }, "the discs again");
  w.world.StepFor(1.0);
  BackToMenu("the disc selection after the songs");

  // The collections and the challenge screen.
  struct Page {
    int index;
    const char* scene;
  };
  for (const Page& page : {Page{1, CollectionsControl::kSceneName}, Page{2, ChallengeControl::kSceneName}}) {
    OpenPage(page.index);
    AwaitScene(page.scene);
    w.world.StepFor(2.0);
    if (page.scene == std::string(CollectionsControl::kSceneName)) {
      // Each tab by its button.
      CollectionsControl* collections = CollectionsControl::Instance();
      ASSERT_TRUE(collections && collections->collectionsTabControl);
      const char* tabs[] = {"bio", "illustration", "layout", "shop", "achievement"};
      const int32_t index[] = {1, 2, 3, 4, 0};
      for (size_t k = 0; k < std::size(tabs); ++k) {
        ASSERT_TRUE(w.Tap(std::string("Collections/Tab.") + tabs[k])) << tabs[k];
        w.world.StepFor(1.0);
        EXPECT_EQ(collections->collectionsTabControl->currentTab(), index[k]) << tabs[k];
      }
    }
    BackToMenu(page.scene);
    if (::testing::Test::HasFatalFailure()) return;
  }

  // Out: the back key on another page glides home first, on the start page it leaves to the title.
  MainMenuControl* menu = MainMenuControl::Instance();
  ASSERT_TRUE(menu);
  menu->StartLerpPage(menu->GetNearestButtonIndex(2));
  ASSERT_TRUE(w.Settle());
  w.world.Step();
  BackKey();
  ASSERT_TRUE(w.Settle());
  EXPECT_TRUE(menu->OnStartPage()) << "the first back glides to the start page";
  EXPECT_EQ(Active(), MainMenuControl::kReturnScene) << "and stays";
  w.world.Step();
  BackKey();
  AwaitScene(FakeGameStart::kSceneName);
  w.world.StepFor(2.0);
  ASSERT_TRUE(w.Tap("FakeGameStart/Account"));
  w.world.StepFor(0.5);
  ASSERT_TRUE(w.Tap("FakeGameStart/AccountSettings/Panel/Logout"));
  w.world.StepFor(0.5);
  WindowControl* confirm = WindowStack::Current().Top();
  ASSERT_TRUE(confirm) << "the sign-out asks first";
  ASSERT_TRUE(w.Tap(confirm->gameObject().name() + "/Panel/Buttons/Confirm"));
  AwaitScene(GetServerConfig::kSceneName);
  EXPECT_FALSE(MainMenuControl::Instance()) << "the kept menu goes with the sign-out";
  EXPECT_FALSE(account->user) << "the player is dropped";

  // The first scene passes its gate again and the start scene signs the player in.
  AwaitScene(GameStart::kSceneName);
  Await(
      [] {
        AccountControl* again = AccountControl::Instance();
        return again && again->user != nullptr;
      },
      "the sign-in again");
  EXPECT_EQ(AccountControl::Instance()->user->_id, uid);
}

}  // namespace
}  // namespace qylvane
