// The title screen over a kept main menu (a stand-in access and scene): its touch stays blocked for
// 1.75 s, a tap re-activates the menu, cuts it in and switches to "FakeMainMenu" once, and the counts
// the menu's back action took come back on time.
#include <gtest/gtest.h>

#include "frontend/start/fake_game_start.h"
#include "menu/main/main_menu_access.h"
#include "tests/frontend/support/front_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using testing::FrontWorld;

// Checks the title screen against a minimal menu that counts what is done to it. KeptMenu installs
// itself as the menu access on Awake and survives the scene load, so the title screen finds it
// prepared. The first test takes the locks by hand, taps and follows their release in simulated
// time; the second opens the account panel with no kept menu at all.
class KeptMenu : public engine::Behaviour, public menu::MainMenuAccess {
 public:
  int reactivated = 0;
  int cutIns = 0;
  EventTrigger* cutIn = nullptr;

  bool Working() const override { return false; }
  int HoldingOutFingerId() const override { return -1; }
  EventTrigger* uiAppear() override { return nullptr; }
  EventTrigger* uiDisappearFast() override { return nullptr; }
  EventTrigger* cutInAnim() override { return cutIn; }
  AddressableAudioSource* backgroundAudioSource() override { return nullptr; }
  void Reactivate() override { ++reactivated; }

 protected:
  void Awake() override { Install(*this, *this); }
};

// Does nothing; it only gives the registered menu scene an object of its own.
class MenuStandIn : public engine::Behaviour {};

TEST(TitleScreen, ATapGoesBackIntoTheKeptMenuOnce) {
  FrontWorld w;
  engine::GameObject& kept = w.world.Create("KeptMenu");
  // Without this the kept menu would be destroyed when the title scene loads.
  engine::SceneLoader::Current().DontDestroyOnLoad(kept);
  auto& menu = kept.AddComponent<KeptMenu>();
  auto& cutIn = kept.AddComponent<EventTrigger>();
  // One trigger entry whose event adds to cutIns, so running the cut-in can be counted without a
  // real animation.
  cutIn.triggers.emplace_back();
  cutIn.triggers.back().events.AddListener([&menu] { ++menu.cutIns; });
  menu.cutIn = &cutIn;
  engine::SceneLoader::Current().Register(FakeGameStart::kMenuScene, [] {
    engine::World::Current().Create(FakeGameStart::kMenuScene).AddComponent<MenuStandIn>();
  });
  // What the menu's back action took.
  TouchBlocker::Block(false);
  // Each lock is taken once here and never released by the test, so the zero counts at the end
  // show that the screen gave them back.
  BottomBar::BackLock().Lock();
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(FakeGameStart::kSceneName));
  w.world.Step();
  FakeGameStart* title = FakeGameStart::instance();
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->menuPrepared());
  w.world.StepFor(1.0);
  EXPECT_TRUE(TouchBlocker::normalLock().Locked()) << "no tap in the first 1.75 s";
  // 1.0 + 0.8 = 1.8 s, just past the 1.75 s hold.
  w.world.StepFor(0.8);
  EXPECT_FALSE(TouchBlocker::normalLock().Locked());

  ASSERT_TRUE(w.Tap("FakeGameStart/TouchToStart"));
  // Tap also steps a frame, so the title may already be gone or still be leaving; both are
  // accepted.
  EXPECT_TRUE(FakeGameStart::instance() == nullptr || FakeGameStart::instance()->isLeave());
  EXPECT_EQ(menu.reactivated, 1);
  EXPECT_EQ(menu.cutIns, 1);
  EXPECT_TRUE(TouchBlocker::normalLock().Locked()) << "the switch holds touch";
  // Goes through the driver directly, so no frame passes, and the result is ignored because touch
  // is held.
  w.ui.Tap("FakeGameStart/TouchToStart");
  EXPECT_EQ(menu.reactivated, 1) << "a second tap does nothing";
  w.world.StepFor(1.8);
  EXPECT_EQ(FrontWorld::ActiveScene(), FakeGameStart::kMenuScene);
  EXPECT_FALSE(TouchBlocker::normalLock().Locked());
  EXPECT_TRUE(BottomBar::BackLock().Locked()) << "back stays locked until 2.3 s";
  // Counted from the tap: 1.8 + 0.6 = 2.4 s, past the 2.3 s at which back is released.
  w.world.StepFor(0.6);
  EXPECT_EQ(BottomBar::BackLock().count(), 0);
  EXPECT_EQ(TouchBlocker::normalLock().count(), 0);
}

TEST(TitleScreen, LogoutAsksFirst) {
  FrontWorld w;
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(FakeGameStart::kSceneName));
  w.world.StepFor(2);
  ASSERT_TRUE(w.Tap("FakeGameStart/Account"));
  ASSERT_TRUE(w.Tap("FakeGameStart/AccountSettings/Panel/Logout"));
  w.world.StepFor(0.3);
  EXPECT_EQ(FrontWorld::TopWindowText(), MultiLanguageService::GetLocaleText("account.confirmLogoutText"));
  // Cancelling must leave the player on the title screen.
  ASSERT_TRUE(w.TapWindow("Cancel"));
  EXPECT_EQ(FrontWorld::ActiveScene(), FakeGameStart::kSceneName);
}

}  // namespace
}  // namespace qylvane
