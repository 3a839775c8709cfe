/*
 * Checks the app root's life: GameManager becomes the shared instance when it wakes, survives
 * scene loads, is cleared at logout and can be replaced by a new root. StartUp builds that root
 * with its frame clock and scene manager, which the tests then reach through the static accessors.
 * The focus tests fill the callbacks in AppServices, send focus events through the world and count
 * the fetches.
 */
#include "core/app/game_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/app/app_services.h"
#include "core/app/frame_control.h"
#include "core/app/scene_manager.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using qylvane::AppServices;
using qylvane::GameManager;

// The start-up scene: the app root with its frame clock and scene manager, wired before it wakes.
engine::GameObject& StartUp(TestWorld& world) {
  // Holds back waking until the function returns. Without it GameManager could wake on
  // AddComponent, before sceneManager is assigned.
  engine::World::ActivationBatch batch(engine::World::Current());
  auto& root = world.Create("GameManager");
  root.AddComponent<qylvane::FrameControl>();
  auto& scenes = root.AddComponent<qylvane::SceneManager>();
  root.AddComponent<GameManager>().sceneManager = &scenes;
  return root;
}

TEST(GameManager, TheAppRootIsTheInstanceAndSurvivesSceneLoads) {
  TestWorld world;
  engine::SceneLoader& scenes = engine::SceneLoader::Current();
  // The registered scene holds one object of its own and no app root, so the instance found after
  // the load must be the old one.
  scenes.Register("MainMenu", [] { engine::GameObject::Create("menu"); });
  auto& root = StartUp(world);
  EXPECT_EQ(GameManager::Instance(), root.GetComponent<GameManager>());
  scenes.LoadScene("MainMenu");
  world.Step();
  EXPECT_FALSE(root.IsDestroyed());
  EXPECT_EQ(GameManager::Instance(), root.GetComponent<GameManager>());
}

TEST(GameManager, AfterALogoutTheNewAppRootReplacesTheInstance) {
  TestWorld world;
  auto& first = StartUp(world);
  world.Step();
  GameManager::Instance()->sceneManager->ClearDontDestroyOnLoadObject();  // the logout
  EXPECT_TRUE(first.IsDestroyed());
  EXPECT_EQ(GameManager::Instance(), nullptr);
  // The frame clock's instance must be cleared along with the root. A second FrameControl destroys
  // its own object, and here that object would be the new app root.
  EXPECT_EQ(qylvane::FrameControl::Instance(), nullptr);
  world.Step();
  auto& second = StartUp(world);
  EXPECT_EQ(GameManager::Instance(), second.GetComponent<GameManager>());
  EXPECT_FALSE(second.IsDestroyed());  // the new frame clock is not taken for a second one
  EXPECT_EQ(qylvane::FrameControl::Instance(), second.GetComponent<qylvane::FrameControl>());
}

TEST(GameManager, TheSceneManagerIsTheAppRootsAndNoneWithoutOne) {
  TestWorld world;
  // Asked without a root, the accessor answers null instead of failing.
  EXPECT_EQ(GameManager::CurrentSceneManager(), nullptr);
  auto& root = StartUp(world);
  EXPECT_EQ(GameManager::CurrentSceneManager(), root.GetComponent<qylvane::SceneManager>());
}

TEST(GameManager, ANewRuntimeStartsWithoutAnAppRoot) {
  {
    TestWorld world;
    StartUp(world);
  }
  TestWorld world;
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST(GameManager, TheDeltaIsTheFrameClocks) {
  TestWorld world(0.125);
  world.time().SetDisplayRefreshRate({120, 1});
  world.Step();
  // The display already runs at 120 Hz, yet without a frame clock its rate has no influence.
  EXPECT_EQ(GameManager::DeltaTime(), 0.125f);  // no frame clock yet: the engine's delta
  StartUp(world);
  world.Step();
  EXPECT_EQ(GameManager::DeltaTime(), static_cast<float>(1.0 / 120));
}

TEST(GameManager, RegainingFocusFetchesTheUserRecordOnlyWhileToastsAreAllowed) {
  // Three cases: toasts allowed, toasts refused, and no callback set at all.
  for (std::optional<bool> allowed : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    TestWorld world;
    int fetches = 0;
    AppServices& services = AppServices::Current();
    services.fetchUserInfo = [&] { ++fetches; };
    // The value is captured by copy, so the callback holds no reference to the loop variable. In
    // the third case it is left unset.
    if (allowed) services.allowShowToast = [a = *allowed] { return a; };
    StartUp(world);
    engine::World::Current().SendApplicationFocus(false);
    // Losing focus must not fetch; only the return does.
    EXPECT_EQ(fetches, 0);
    engine::World::Current().SendApplicationFocus(true);
    // A missing callback counts as not allowed, so one fetch is expected only for an explicit
    // true.
    EXPECT_EQ(fetches, allowed.value_or(false) ? 1 : 0) << allowed.value_or(false);
  }
}

TEST(GameManager, FocusWithoutASessionDoesNothing) {
  TestWorld world;
  // Toasts are allowed but fetchUserInfo stays unset, so the focus event reaches the point of
  // fetching with nothing to call and must pass without an error in the log.
  AppServices::Current().allowShowToast = [] { return true; };
  StartUp(world);
  engine::World::Current().SendApplicationFocus(true);
  EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
