/*
 * Drives a normal-mode controller through short levels without its template: judgements go in by
 * hand, and the score, the level context and the final result are read back. Start builds the
 * level, its context and the controller, then hands over the parameters, so mods and withJudge
 * have to be set before it runs. GetJudge feeds the controller's score, a crash or a skip marks
 * the level context as over, and ControllerOver returns the totals and leads to the controller's
 * removal.
 */
#include "gameplay/modes/normal_mode_in_level_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/save/chosen_mods.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using Controller = NormalModeInLevelController;

// A controller handed a level of one difficulty of `difficultyClass`, with the level context as the
// judge leaves it after its first frame: `allComboNum` units, `challengeTimeComboNum` of them in
// challenge time.
class NormalModeFixture : public ::testing::Test {
 protected:
  // The order matters: the app root gets its InLevelControl before the controller exists, and the
  // context holds its counts and optional judge before GetInsideLevelParams passes it to the
  // controller.
  void Start(int allComboNum, int challengeTimeComboNum, const std::string& difficultyClass = "IN") {
    appRoot.AddComponent<InLevelControl>();
    auto chart = std::make_shared<ChartInfo>();
    chart->id = "demo.chart";
    chart->level = difficultyClass;
    level = std::make_shared<Level>();
    level->id = "demo";
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));
    info = &world.Create("Level").AddComponent<LevelInformation>();
    info->allComboNum = allComboNum;
    info->challengeTimeComboNum = challengeTimeComboNum;
    if (withJudge) info->noteJudgeControl = &world.Create("Judge").AddComponent<NoteJudgeControl>();
    controller = &world.Create("Controller").AddComponent<Controller>();
    InsideLevelParams params;
    params.gameplayId = "play-1";
    params.levelInfo = level;
    controller->SetInsideLevelParams(params);
    controller->GetInsideLevelParams(info);
  }

  // The default deltaTime of 0 is a hit exactly on time. It falls in the middle histogram bin,
  // number 9.
  void Judge(JudgeType type, int times = 1, float deltaTime = 0.0f) {
    for (int i = 0; i < times; ++i) controller->GetJudge(type, deltaTime);
  }

  const Controller::State& state() const { return controller->state(); }
  const NormalModeScore& score() const { return controller->score(); }

  // Has to stay above appRoot: members are initialised in declaration order, and appRoot's
  // initialiser already calls world.Create.
  engine::testing::TestWorld world;
  engine::GameObject& appRoot = world.Create("AppRoot");
  std::shared_ptr<Level> level;
  LevelInformation* info = nullptr;
  Controller* controller = nullptr;
  // The level context gets a judge before the controller is asked for the parameters.
  bool withJudge = false;
};

TEST_F(NormalModeFixture, TheAutoPlayAndNoBadModsReachTheLevelsJudge) {
  ChosenMods::SetAutoPlay(true);
  ChosenMods::SetNoBad(true);
  withJudge = true;
  Start(10, 0);
  EXPECT_TRUE(info->noteJudgeControl->AutoPlay());
  EXPECT_FALSE(info->noteJudgeControl->InstantiateBadHit());
}

// Rate: 100 hits in a row give the full combo share of 1.0, and 20 of 20 challenge-time units add
// 0.2, so 1.2 and all seven dots.
TEST_F(NormalModeFixture, TheResultCarriesTheCountsOfTheJudgementsReceived) {
  Start(100, 20);
  Judge(JudgeType::Perfect, 80);
  Judge(JudgeType::QylTimeMaxPerfect, 10);
  Judge(JudgeType::QylTimeEarlyPerfect, 5);
  Judge(JudgeType::QylTimeLatePerfect, 5);
  EXPECT_NEAR(score().nowPercent(), 1.2f, 1e-5);
  EXPECT_EQ(score().dotNum(), 7);
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_EQ(result.miss, 0);
  // Early and late hits are perfects as well, 80 + 5 + 5. The 10 max perfects are counted apart.
  EXPECT_EQ(result.perfect, 90);
  EXPECT_EQ(result.maxPerfect, 10);
  EXPECT_EQ(result.early, 5);
  EXPECT_EQ(result.late, 5);
  EXPECT_EQ(result.allComboNum, 100);
  EXPECT_EQ(result.challengeTimeComboNum, 20);
  EXPECT_EQ(result.maxComboScore, 4 * 100 - 24);
  EXPECT_EQ(result.comboScore, 4 * 100 - 24);
  EXPECT_EQ(result.maxCombo, 4 * 100 - 24);
  // All 100 judgements came with a deltaTime of 0, so they share one bin.
  EXPECT_EQ(result.judgeCount[9], 100);
  EXPECT_FLOAT_EQ(result.life, 1.0f);
  EXPECT_FALSE(result.crashed);
  EXPECT_EQ(result.completeRateScale, 1.0f);
  EXPECT_EQ(result.gameplayId, "play-1");
  EXPECT_EQ(result.chartInfo, level->chartInfos[0]);
}

TEST_F(NormalModeFixture, TheNoBadModReachesTheScore) {
  ChosenMods::SetNoBad(true);
  Start(100, 20);
  Judge(JudgeType::Bad);
  Judge(JudgeType::Perfect, 80);
  Judge(JudgeType::QylTimeMaxPerfect, 20);
  // The full 1.0 + 0.2 is scaled by 0.8. The ignored bad touch did not break the combo either, or
  // the rate would be lower.
  EXPECT_NEAR(score().nowPercent(), 0.96f, 1e-5);
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_EQ(result.bad, 0) << "bad touches are ignored under no bad";
  EXPECT_FLOAT_EQ(result.completeRateScale, 0.8f);
}

// HD takes 0.034 per miss: 29 misses cost 0.986 and leave 0.014, and the 30th would bring the bar
// below 0.
TEST_F(NormalModeFixture, OnHardTheThirtiethMissCrashesTheRun) {
  Start(100, 0, "HD");
  Judge(JudgeType::Miss, 29);
  EXPECT_FALSE(info->levelOver);
  EXPECT_FALSE(info->crashed);
  Judge(JudgeType::Miss);
  EXPECT_TRUE(score().crashed());
  EXPECT_TRUE(info->levelOver) << "a crash ends the level at once";
  EXPECT_TRUE(info->crashed);
}

TEST_F(NormalModeFixture, UnderNoFailACrashLeavesTheRunGoing) {
  ChosenMods::SetNoFail(true);
  Start(100, 0, "EZ");
  Judge(JudgeType::Perfect, 3);
  // EZ takes 0.067 per miss, so 15 misses cost 1.005, just more than the full bar.
  Judge(JudgeType::Miss, 15);
  ASSERT_TRUE(score().crashed());
  EXPECT_FALSE(info->levelOver);
  EXPECT_FALSE(info->crashed);
  Judge(JudgeType::Perfect, 4);
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_TRUE(result.crashed);
  EXPECT_EQ(result.life, 0.0f);
  EXPECT_EQ(result.perfect, 3) << "after the crash hits count only as misses";
  // 15 real misses and the 4 perfects that came after the crash.
  EXPECT_EQ(score().tally().miss, 19);
}

// Border 3 asks for a rate of 1.19999. With every unit hit 1.2 is reachable, but one miss breaks
// the combo and puts the target out of reach for good.
TEST_F(NormalModeFixture, TheHighestBorderEndsTheRunAtTheFirstMiss) {
  ChosenMods::SetBorderHealthBar(3);
  Start(30, 10);
  Judge(JudgeType::Perfect, 5);
  EXPECT_FLOAT_EQ(score().life(), 1.0f);
  EXPECT_FALSE(info->levelOver);
  Judge(JudgeType::Miss);
  EXPECT_TRUE(info->levelOver);
}

TEST_F(NormalModeFixture, AJudgementBeforeTheFirstUpdateStillRatesAgainstTheCopiedCounts) {
  Start(10, 0);
  ASSERT_FALSE(state().instantiateReady);
  Judge(JudgeType::Perfect);
  // The judgement itself brings the state to ready; no frame has been stepped since Start.
  EXPECT_TRUE(state().instantiateReady);
  // Ten units climb the combo to 17, and the first hit adds 1 of it, hence the rate of 1/17.
  EXPECT_EQ(score().maxComboScore(), 17);
  EXPECT_FLOAT_EQ(score().nowPercent(), 1.0f / 17.0f);
}

TEST_F(NormalModeFixture, SkipEndsTheLevelOnceAndReturnsToTheLevelSelection) {
  int levelSelectLoads = 0;
  engine::SceneLoader::Current().Register(Controller::kReturnScene, [&] { ++levelSelectLoads; });
  // The app root and the controller are kept over the scene switch, because ControllerOver is
  // called on the controller after the level selection has loaded.
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  Start(10, 0);
  engine::SceneLoader::Current().DontDestroyOnLoad(controller->gameObject());
  Judge(JudgeType::Perfect, 3);
  controller->Skip();
  EXPECT_TRUE(info->levelOver) << "the clock must see the level as over";
  // The clock's own end call that follows is absorbed.
  controller->LevelOver();
  // The frames give the scene load time to run. Exactly one load shows that the second end call
  // started nothing.
  world.StepFrames(10);
  EXPECT_EQ(levelSelectLoads, 1);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the end's locks are given back";
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_TRUE(result.skip);
  // 3 of 10 units were hit; the 7 still open at the skip count as missed.
  EXPECT_EQ(result.miss, 7);
}

TEST_F(NormalModeFixture, ControllerOverRemovesTheControllerAfterItsCutout) {
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  Start(4, 0);
  // The reference turns null once the controller is destroyed, which the raw pointer cannot tell.
  engine::Ref<Controller> ref(controller);
  controller->ControllerOver();
  // The controller outlives the first second and is gone by the end of the next, so its removal is
  // delayed, not immediate.
  world.StepFor(1.0);
  EXPECT_TRUE(ref.Get() != nullptr);
  world.StepFor(1.0);
  EXPECT_TRUE(ref.Get() == nullptr);
  EXPECT_FALSE(appRoot.GetComponent<InLevelControl>()->controllerSet);
}

}  // namespace
}  // namespace qylvane
