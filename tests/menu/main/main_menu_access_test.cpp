/*
 * Checks how screens reach the current main menu through one static slot, and how a page delays
 * the switch to it until it is prepared. A stub menu is installed, replaced, uninstalled or
 * destroyed, and Current() is read after these steps. For the pages, the predicate is taken first
 * and polled, and the page's callback is fired later by the test.
 */
#include "menu/main/main_menu_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "menu/main/main_page_button_predicator.h"

namespace qylvane::menu {
namespace {

using engine::testing::TestWorld;

class Menu : public engine::Behaviour, public MainMenuAccess {
 public:
  int reactivated = 0;
  bool Working() const override { return true; }
  int HoldingOutFingerId() const override { return 3; }
  EventTrigger* uiAppear() override { return nullptr; }
  EventTrigger* uiDisappearFast() override { return nullptr; }
  EventTrigger* cutInAnim() override { return nullptr; }
  AddressableAudioSource* backgroundAudioSource() override { return nullptr; }
  void Reactivate() override { ++reactivated; }
};

TEST(MainMenuAccess, ScreensReachTheInstalledMenuWhileItLives) {
  TestWorld world;
  EXPECT_EQ(MainMenuAccess::Current(), nullptr);
  auto& menu = world.Create("MainMenu").AddComponent<Menu>();
  MainMenuAccess::Install(menu, menu);
  ASSERT_EQ(MainMenuAccess::Current(), &menu);
  EXPECT_EQ(MainMenuAccess::Current()->HoldingOutFingerId(), 3);
  // Neither Uninstall nor a frame comes between the Destroy and the next read, so Current() itself
  // has to notice that the menu is gone.
  engine::Destroy(&menu.gameObject());
  EXPECT_EQ(MainMenuAccess::Current(), nullptr) << "a destroyed menu is never reached";
}

TEST(MainMenuAccess, OnlyTheInstalledMenuUninstallsItself) {
  TestWorld world;
  auto& old = world.Create("Old").AddComponent<Menu>();
  auto& current = world.Create("New").AddComponent<Menu>();
  MainMenuAccess::Install(old, old);
  MainMenuAccess::Install(current, current);
  // The old menu leaves after its successor was installed; clearing the slot here without
  // comparing would cut the screens off from the new menu.
  MainMenuAccess::Uninstall(old);
  EXPECT_EQ(MainMenuAccess::Current(), &current);
  MainMenuAccess::Uninstall(current);
  EXPECT_EQ(MainMenuAccess::Current(), nullptr);
}

// A page whose scene tells when it is ready, later.
class SlowPage : public MainPageButtonPredicator {
 public:
  std::function<void()> prepared;
  // Keeps the callback instead of calling it, so the test picks the moment at which the page is
  // prepared.
  void OnWaitForPrepare(std::function<void()> callback) override { prepared = std::move(callback); }
};

TEST(MainPageButtonPredicator, TheSwitchWaitsUntilThePageSaysItIsPrepared) {
  TestWorld world;
  auto& plain = world.Create("Plain").AddComponent<MainPageButtonPredicator>();
  bool entered = false;
  plain.CheckEnter([&](bool yes) { entered = yes; });
  EXPECT_TRUE(entered);
  EXPECT_TRUE(plain.BeginWaitAndGetPredicator()()) << "the base is ready at once";

  auto& slow = world.Create("Slow").AddComponent<SlowPage>();
  std::function<bool()> ready = slow.BeginWaitAndGetPredicator();
  EXPECT_FALSE(ready());
  // Copied out before the Destroy, because the member goes away with its component.
  std::function<void()> prepared = slow.prepared;
  engine::Destroy(&slow.gameObject());
  world.Step();
  prepared();
  EXPECT_TRUE(ready()) << "the mark outlives the page's component";
}

}  // namespace
}  // namespace qylvane::menu
