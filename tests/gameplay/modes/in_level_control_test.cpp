/*
 * Checks how calls from a running level reach the one mode controller in charge, and which timing
 * windows belong to a difficulty class. Creating a controller registers it with the
 * InLevelControl, which has to exist by then, and fills that component's delegates; the level side
 * calls only those delegates. The newest controller takes them over, and they are emptied when
 * their owner goes, but not when an older controller does. The recording controllers write into
 * one list shared by the fixture, each line starting with the controller's tag, so a single
 * comparison shows who was called, in which order and with what.
 */
#include "gameplay/modes/in_level_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_controller.h"
#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane {
namespace {

// A mode controller that writes down what reaches it.
class RecordingController : public InLevelController {
 public:
  // Null until MakeController sets it, which is after AddComponent has already registered the
  // controller; Note therefore checks it before writing.
  std::vector<std::string>* calls = nullptr;
  std::string tag;

  void GetJudge(JudgeType judgeType, float deltaTime) override {
    // std::to_string prints a float with six decimals, so 0.25 is expected as "0.250000".
    Note(std::string("judge ") + JudgeTypeName(judgeType) + " " + std::to_string(deltaTime));
  }
  void LevelOver() override { Note("over"); }
  void SetUiColor(engine::Color color) override { Note("color " + std::to_string(color.r)); }
  InsideLevelResult ControllerOver() override {
    Note("result");
    InsideLevelResult result;
    result.gameplayId = tag;
    return result;
  }
  InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) override {
    Note("params");
    this->levelInformation = levelInformation;
    // A recognizable speed, by which the test sees that the parameters come back through the
    // LevelStart delegate.
    LevelParams.speed = 7.5f;
    return LevelParams;
  }

 private:
  void Note(const std::string& call) {
    if (calls) calls->push_back(tag + ": " + call);
  }
};

class InLevelControlTest : public ::testing::Test {
 protected:
  // The control is created in the constructor so that it is there before a test makes its first
  // controller.
  InLevelControlTest() { control = &world.Create("AppRoot").AddComponent<InLevelControl>(); }

  RecordingController& MakeController(const std::string& tag) {
    auto& controller = world.Create("Controller " + tag).AddComponent<RecordingController>();
    controller.calls = &calls;
    controller.tag = tag;
    return controller;
  }

  engine::testing::TestWorld world;
  InLevelControl* control = nullptr;
  std::vector<std::string> calls;
};

TEST(InLevelSettingsJudgeData, TheWindowsFollowTheExactClassName) {
  struct Case {
    const char* className;
    JudgeData windows;
  };
  // "EZ" and "HD" have windows of their own. The empty name, "ez" and "EZ " get the same windows
  // as "IN", so neither case nor a trailing blank is forgiven; the list still holds just three
  // entries.
  const Case cases[] = {
      {"EZ", {0.14f, 0.18f, 0.07f, 0.2f}},   {"HD", {0.115f, 0.145f, 0.06f, 0.17f}},
      {"IN", {0.09f, 0.11f, 0.05f, 0.125f}}, {"", {0.09f, 0.11f, 0.05f, 0.125f}},
      {"ez", {0.09f, 0.11f, 0.05f, 0.125f}}, {"EZ ", {0.09f, 0.11f, 0.05f, 0.125f}},
  };
  for (const Case& c : cases) EXPECT_EQ(InLevelSettings::JudgeDataFor(c.className), c.windows) << c.className;
  EXPECT_EQ(InLevelSettings::JudgeDataList().size(), 3u);
}

TEST_F(InLevelControlTest, ACreatedControllerOwnsTheDelegatesAndIsKeptAcrossScenes) {
  EXPECT_FALSE(control->controllerSet);
  RecordingController& a = MakeController("a");
  EXPECT_TRUE(control->controllerSet);
  // With no hook set and no game scene manager present, registering moves the controller's object
  // to the kept scene.
  EXPECT_EQ(a.gameObject().sceneHandle(), engine::Scene::kKeptHandle);

  EXPECT_EQ(control->LevelStart(nullptr).speed, 7.5f);
  control->GetJudge(JudgeType::QylTimeMaxPerfect, 0.25f);
  control->GetJudge(JudgeType::Bad, -1.0f);
  control->SetUiColor({0.5f, 0, 0, 1});
  control->LevelOver();
  EXPECT_EQ(control->ControllerOver().gameplayId, "a");
  EXPECT_EQ(calls, (std::vector<std::string>{"a: params", "a: judge QylTimeMaxPerfect 0.250000",
                                             "a: judge Bad -1.000000", "a: color 0.500000", "a: over", "a: result"}));
}

TEST_F(InLevelControlTest, ASecondControllerTakesOverAndTheOlderOnesDestructionLeavesItRegistered) {
  RecordingController& a = MakeController("a");
  RecordingController& b = MakeController("b");
  EXPECT_TRUE(control->IsOwner(b));
  control->LevelOver();
  EXPECT_EQ(calls, (std::vector<std::string>{"b: over"}));

  // Destroying the older controller must not touch the delegates, which belong to b by now. The
  // frame lets the destruction run to its end before they are checked.
  engine::Destroy(&a.gameObject());
  world.Step();
  EXPECT_TRUE(control->controllerSet);
  ASSERT_TRUE(control->ControllerOver);
  EXPECT_EQ(control->ControllerOver().gameplayId, "b");

  // No frame follows here: the owner's delegates must be empty as soon as Destroy returns.
  engine::Destroy(&b.gameObject());
  EXPECT_FALSE(control->controllerSet);
  EXPECT_FALSE(control->LevelStart);
  EXPECT_FALSE(control->GetJudge);
  EXPECT_FALSE(control->ControllerOver);
}

TEST_F(InLevelControlTest, ADelegateKeptByACallerNeverReachesADestroyedController) {
  RecordingController& a = MakeController("a");
  // These are copies, so emptying the control's own delegates does not reach them. They have to
  // find out for themselves that their controller is gone: the judgement is then dropped and the
  // result is a default one without the tag "a".
  InLevelControl::GetJudgeDelegate judge = control->GetJudge;
  InLevelControl::ControllerOverDelegate over = control->ControllerOver;
  engine::Destroy(&a.gameObject());
  judge(JudgeType::Perfect, 0.0f);
  EXPECT_EQ(over().gameplayId, "");
  EXPECT_TRUE(calls.empty());
}

TEST_F(InLevelControlTest, TheGameSceneManagerCanKeepTheControllerInstead) {
  std::vector<std::string> kept;
  // Set before the controller is made, because the hook is called during its registration.
  control->keepAcrossScenes = [&](engine::GameObject& object) { kept.push_back(object.name()); };
  MakeController("a");
  EXPECT_EQ(kept, (std::vector<std::string>{"Controller a"}));
}

TEST_F(InLevelControlTest, TheGamesSceneManagerKeepsTheControllerUntilLogoutClearsIt) {
  engine::GameObject& appRoot = world.Create("App root");
  auto& scenes = appRoot.AddComponent<SceneManager>();
  // The scene manager must be reachable through the GameManager before the controller is created,
  // so that the controller lands among the objects it keeps. Clearing those then unregisters the
  // controller at once, without a frame.
  appRoot.AddComponent<GameManager>().sceneManager = &scenes;
  MakeController("a");
  EXPECT_TRUE(control->controllerSet);
  scenes.ClearDontDestroyOnLoadObject();
  EXPECT_FALSE(control->controllerSet);
}

// Uses a bare world, since the fixture would create the very control that has to be absent.
TEST(InLevelControllerWithoutControl, IsLoggedAndRegistersNothing) {
  engine::testing::TestWorld world;
  world.Create("Controller").AddComponent<RecordingController>();
  EXPECT_TRUE(world.log().ContainsSubstring("No InLevelControl to register mode controller 'Controller' with"));
}

}  // namespace
}  // namespace qylvane
