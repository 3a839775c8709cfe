/*
 * Checks what GameBoot::Boot leaves behind in a fresh TestWorld: the root object with its
 * components, the registered templates and scenes, the logging of scene changes, and the optional
 * popup layer. Each test builds its TestWorld before calling Boot, because the boot state and the
 * Current() and Instance() lookups belong to the runtime that is alive at that moment. Boot comes
 * next, and the checks read those lookups instead of anything kept by the test itself.
 */
#include "frontend/boot/game_boot.h"

#include <gtest/gtest.h>

#include "core/app/game_manager.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_template.h"
#include "online/broadcast/broadcast_toast.h"
#include "online/items/get_item_disp_template.h"
#include "online/payment/buy_dots_window_template.h"
#include "songselect/challenge/challenge_control.h"
#include "songselect/scene/level_select_template.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/toasts/toast_templates.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// Only the online flag is changed, so a test that needs another variation, such as no popup layer,
// starts from this and alters its own copy.
GameBoot::Options Offline() {
  GameBoot::Options options;
  options.online = false;
  return options;
}

TEST(GameBoot, InstallsTheAppRootTemplatesAndScenesThatTheGameExpects) {
  TestWorld world;
  EXPECT_FALSE(GameBoot::Booted());
  engine::GameObject& root = GameBoot::Boot(Offline());
  world.Step();
  EXPECT_TRUE(GameBoot::Booted());
  // Stops the test on null, since the next line dereferences the instance.
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(&GameManager::Instance()->gameObject(), &root);
  // Comparing pointers with the root's own components also catches an instance that lives on some
  // other object.
  EXPECT_EQ(GameManager::CurrentSceneManager(), root.GetComponent<SceneManager>());
  EXPECT_EQ(InLevelControl::Instance(), root.GetComponent<InLevelControl>());
  // EXPECT lets the loop run on after a failure, so one run names each missing key.
  for (const char* key :
       {PopupTemplates::kMessage, PopupTemplates::kConfirm, PopupTemplates::kInput, PopupTemplates::kSpendMoney,
        PopupTemplates::kTransferCode, PopupTemplates::kGiftCode, ToastTemplates::kNormalToast,
        ToastTemplates::kGotAchievementToast, BroadcastToast::kTemplate, GetItemDispTemplate::kKey,
        BuyDotsWindowTemplate::kKey, NormalModeTemplate::kKey, ChallengeModeTemplate::kKey, LevelSelectTemplate::kKey})
    EXPECT_TRUE(engine::Templates::Current().Has(key)) << key;
  EXPECT_TRUE(engine::SceneLoader::Current().IsRegistered(LevelScene::kName));
  EXPECT_TRUE(engine::SceneLoader::Current().IsRegistered(LevelSelectTemplate::kKey));
  EXPECT_TRUE(engine::SceneLoader::Current().IsRegistered(ChallengeControl::kSceneName));
  EXPECT_TRUE(engine::SceneLoader::Current().IsRegistered("MainMenu")) << "the start scene switches to it by name";
  EXPECT_TRUE(engine::SceneLoader::Current().IsRegistered("FakeMainMenu"));
  EXPECT_NE(WindowCanvasControl::Instance(), nullptr) << "the popup layer is up";
}

TEST(GameBoot, EveryScenePlayedIsLoggedByName) {
  TestWorld world;
  GameBoot::Boot(Offline());
  auto& loader = engine::SceneLoader::Current();
  // Empty builders are enough here, as only the scene names matter to the log.
  for (const char* name : {"First", "Second"}) loader.Register(name, [] {});
  ASSERT_TRUE(loader.LoadScene("First"));
  ASSERT_TRUE(loader.LoadScene("Second", engine::LoadSceneMode::Additive));
  world.Step();
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Info, "scene First"));
  EXPECT_FALSE(world.log().Contains("scene Second")) << "an additive load is not entered until made active";
  // The dereference relies on the asserted additive load above. No frame is stepped before the
  // next check, so the log line has to be written during the switch itself.
  ASSERT_TRUE(loader.SetActiveScene(*loader.GetSceneByName("Second")));
  EXPECT_TRUE(world.log().Contains("scene Second"));
}

TEST(GameBoot, ASecondBootChangesNothingAndANewRuntimeBootsAfresh) {
  {
    // The inner scope destroys this world before the next one is created.
    TestWorld world;
    engine::GameObject& first = GameBoot::Boot(Offline());
    EXPECT_EQ(&GameBoot::Boot(Offline()), &first);
    world.Step();
    // Matching addresses alone would not reveal a stray duplicate, so the roots are counted by
    // name: a second one would give 2.
    int roots = 0;
    for (engine::GameObject* object : engine::World::Current().roots())
      if (object->name() == GameBoot::kAppRootName) ++roots;
    EXPECT_EQ(roots, 1);
  }
  // Boot is not called on this world, so the checks show that nothing booted carried over from the
  // first.
  TestWorld world;
  EXPECT_FALSE(GameBoot::Booted());
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST(GameBoot, WithoutThePopupLayerTheCallerAnswersPopups) {
  TestWorld world;
  GameBoot::Options options = Offline();
  // The first test leaves this option at its default and finds the canvas, so its absence below
  // comes from this flag.
  options.popupLayer = false;
  GameBoot::Boot(options);
  world.Step();
  EXPECT_EQ(WindowCanvasControl::Instance(), nullptr);
}

}  // namespace
}  // namespace qylvane
