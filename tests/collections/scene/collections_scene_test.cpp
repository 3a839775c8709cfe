// The collections scene tapped by path: the entry that waits for the main menu's ready callback, the
// tab switches and their refusals, and the way back to "FakeMainMenu" with every count given back.
#include <gtest/gtest.h>

#include "tests/collections/collections_world.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using testing::CollectionsWorld;

// The scene is started directly and no callback is registered yet, so the intro has nothing to run
// and the cover has to stay up.
TEST(CollectionsScene, TheIntroWaitsForTheMenusCallbackWhichRunsOnce) {
  CollectionsWorld w;
  ASSERT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(CollectionsControl::kSceneName, 0));
  w.world.StepFor(0.5);
  CollectionsControl* screen = CollectionsControl::Instance();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->introPlayed()) << "no callback yet";
  EXPECT_TRUE(CollectionsWorld::Shown("Cover"));
  CollectionsPredicator predicator;
  // The counter shows how often the callback ran. It has to stay at 1 through the extra PlayIntro
  // call and the end of the cover.
  predicator.OnWaitForPrepare([&w] { ++w.prepared; });
  w.world.StepFor(0.1);
  EXPECT_TRUE(screen->introPlayed());
  EXPECT_EQ(w.prepared, 1);
  EXPECT_FALSE(CollectionsControl::PlayIntro()) << "emptied once used";
  EXPECT_TRUE(CollectionsWorld::Shown("Cover"));
  // A further full cover time is stepped on top of the 0.1 s above, so the wait has surely run
  // out. Find returning null shows that the cover is gone from the scene and not merely hidden.
  w.world.StepFor(CollectionsControl::kCoverSeconds);
  EXPECT_EQ(CollectionsWorld::Find("Cover"), nullptr) << "the cover goes after 0.35 s";
  EXPECT_EQ(w.prepared, 1);
}

// Of the five attempts here only two count as switches: the tap on "Tab.bio" and the last
// ToTab(0). The tap on the shown tab, the tap during the slide and the call in a locked frame
// leave currentTab as it was.
TEST(CollectionsScene, TabsSwitchByTheirButtonsOncePerHalfSecondAndOncePerFrame) {
  CollectionsWorld w;
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  CollectionsTabControl& tabs = *screen->collectionsTabControl;
  ASSERT_EQ(tabs.tabs().size(), 5u);
  EXPECT_EQ(tabs.tabs()[2]->TabId(), "illustration");
  EXPECT_EQ(tabs.tabs()[3]->TabId(), "layout");
  EXPECT_EQ(tabs.tabs()[4]->TabId(), "shop");
  EXPECT_EQ(tabs.tabs()[0]->TabId(), "achievement");
  EXPECT_TRUE(tabs.tabs()[0]->inFront());
  EXPECT_FALSE(tabs.tabs()[1]->inFront());

  ASSERT_TRUE(w.Tap("Tab.achievement"));
  EXPECT_EQ(tabs.switches(), 0) << "the shown tab: nothing, no sound";
  ASSERT_TRUE(w.Tap("Tab.bio"));
  EXPECT_EQ(tabs.currentTab(), 1);
  EXPECT_TRUE(tabs.onLerp());
  EXPECT_TRUE(tabs.tabs()[1]->inFront());
  EXPECT_FALSE(tabs.tabs()[0]->inFront());
  // The name tweens follow the switch at once: state 1 on the tab now shown and 0 on the one left.
  EXPECT_EQ(tabs.tabNameTween[1]->GetState(), 1);
  EXPECT_EQ(tabs.tabNameTween[0]->GetState(), 0);
  ASSERT_TRUE(w.Tap("Tab.achievement"));
  EXPECT_EQ(tabs.currentTab(), 1) << "within 0.5 s";
  w.world.StepFor(CollectionsTabControl::kLerpSeconds);
  EXPECT_FALSE(tabs.onLerp());

  // Another guarded operation took this frame's lock.
  ASSERT_TRUE(CollectionsControl::GetOperationLock());
  // The slide has ended and tab 0 is not the shown one, so the lock taken above is the only thing
  // left that can refuse this call.
  tabs.ToTab(0);
  EXPECT_EQ(tabs.currentTab(), 1) << "a second operation in the same frame";
  // One step begins a new frame and frees the lock, after which the same call succeeds.
  w.world.Step();
  tabs.ToTab(0);
  EXPECT_EQ(tabs.currentTab(), 0) << "the next frame";
  EXPECT_EQ(tabs.switches(), 2);
}

TEST(CollectionsScene, BackLeavesOnceForTheMainMenuAndGivesEveryCountBack) {
  CollectionsWorld w;
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(w.Tap("Back"));
  EXPECT_TRUE(screen->sceneChanged());
  EXPECT_EQ(w.menu->reactivated, 1) << "the kept menu is switched on first";
  EXPECT_GT(TouchBlocker::normalLock().count(), 0) << "input is held while the scene leaves";
  // The back key and a direct call are both tried while the scene is leaving, since either could
  // start a second departure. The menu's counter has to stay at 1.
  w.ui.BackKey();
  screen->Back();
  EXPECT_EQ(w.menu->reactivated, 1) << "a second Back does nothing";
  // The extra 0.2 s lets the scene change finish after the leave time itself.
  w.world.StepFor(CollectionsControl::kLeaveSeconds + 0.2);
  EXPECT_TRUE(CollectionsWorld::SceneLoaded(CollectionsControl::kMenuScene));
  EXPECT_FALSE(CollectionsWorld::SceneLoaded(CollectionsControl::kSceneName));
  // These locks are reached through static accessors and not through the scene, so a count left
  // over here would go on blocking input after the scene is gone.
  EXPECT_EQ(TouchBlocker::normalLock().count(), 0);
  EXPECT_EQ(TouchBlocker::animLock().count(), 0);
  EXPECT_EQ(BottomBar::BackLock().count(), 0);
  EXPECT_EQ(CollectionsControl::Instance(), nullptr);
}

}  // namespace
}  // namespace qylvane
