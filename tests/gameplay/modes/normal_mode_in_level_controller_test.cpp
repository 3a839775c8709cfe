#include "gameplay/modes/normal_mode_in_level_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/save/mods_control.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/judge/note_judge_control.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using Controller = NormalModeInLevelController;

// A controller handed a level of one difficulty of `difficultyClass`, with the level context as the
// judge leaves it after its first frame: `allComboNum` units, `challengeTimeComboNum` of them in
// challenge time.
class NormalModeFixture : public ::testing::Test {
 protected:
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

  void Judge(JudgeType type, int times = 1, float deltaTime = 0.0f) {
    for (int i = 0; i < times; ++i) controller->GetJudge(type, deltaTime);
  }

  const Controller::State& state() const { return controller->state(); }

  engine::testing::TestWorld world;
  engine::GameObject& appRoot = world.Create("AppRoot");
  std::shared_ptr<Level> level;
  LevelInformation* info = nullptr;
  Controller* controller = nullptr;
  // The level context gets a judge before the controller is asked for the parameters.
  bool withJudge = false;
};

TEST(NormalModeRules, TheFullComboMaximumFollowsTheStepRule) {
  const std::pair<int, int> table[] = {{0, 0},  {1, 1},   {5, 5},   {6, 7},   {7, 9},  {8, 11},
                                       {9, 14}, {10, 17}, {11, 20}, {12, 24}, {100, 376}};
  for (auto [n, expected] : table) EXPECT_EQ(Controller::MaxComboScore(n), expected) << n;
  // The closed form agrees with adding the steps one unit at a time.
  int combo = 0;
  for (int n = 1; n <= 300; ++n) {
    combo += Controller::ComboStep(combo);
    ASSERT_EQ(Controller::MaxComboScore(n), combo) << n;
  }
}

TEST(NormalModeRules, OnlyTimingsStrictlyInsideNinetyFiveMillisecondsAreBinned) {
  const std::pair<float, int> table[] = {
      {-0.0951f, -1}, {-0.095f, -1}, {0.095f, -1}, {-2.0f, -1}, {1.0f, -1}, {-1.0f, -1},
      {0.0f, 9},      {-0.0949f, 0}, {0.004f, 9},  {0.006f, 10},
      // Just below 0.095 the single-precision quotient reaches 19; it belongs in the last bin.
      {std::nextafter(0.095f, 0.0f), 18}, {0.0949f, 18},
  };
  for (auto [d, bin] : table) EXPECT_EQ(Controller::HistogramIndex(d), bin) << d;
}

TEST(NormalModeRules, EachStarThresholdAddsOneStar) {
  EXPECT_EQ(Controller::StarCount(0.0f), 0);
  for (int i = 0; i < Controller::kStarCount; ++i) {
    float threshold = Controller::kStarThresholds[i];
    EXPECT_EQ(Controller::StarCount(threshold), i + 1) << threshold;
    EXPECT_EQ(Controller::StarCount(std::nextafter(threshold, 0.0f)), i) << threshold;
  }
  EXPECT_EQ(Controller::StarCount(1.2f), 7);
}

TEST_F(NormalModeFixture, TheAutoPlayAndNoBadModsReachTheLevelsJudge) {
  ModsControl::SetAutoPlay(true);
  ModsControl::SetNoBad(true);
  withJudge = true;
  Start(10, 0);
  EXPECT_TRUE(info->noteJudgeControl->AutoPlay());
  EXPECT_FALSE(info->noteJudgeControl->InstantiateBadHit());
}

TEST_F(NormalModeFixture, AFullComboOfTwelveScoresItsMaximum) {
  Start(12, 0);
  Judge(JudgeType::Perfect, 12);
  EXPECT_EQ(state().comboScore, 24);
  EXPECT_EQ(state().maxComboScore, 24);
  EXPECT_FLOAT_EQ(state().nowPercent, 1.0f);
  EXPECT_EQ(state().dotNum, 5);
}

TEST_F(NormalModeFixture, APerfectChallengeTimeRunRatesOnePointTwoWithSevenStars) {
  Start(100, 20);
  Judge(JudgeType::Perfect, 80);
  Judge(JudgeType::QylTimeMaxPerfect, 10);
  Judge(JudgeType::QylTimeEarlyPerfect, 5);
  Judge(JudgeType::QylTimeLatePerfect, 5);
  EXPECT_NEAR(state().nowPercent, 1.2f, 1e-5);
  EXPECT_EQ(state().dotNum, 7);
  EXPECT_FLOAT_EQ(state().life, 1.0f);
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_EQ(result.miss, 0);
  EXPECT_EQ(result.perfect, 90);
  EXPECT_EQ(result.maxPerfect, 10);
  EXPECT_EQ(result.early, 5);
  EXPECT_EQ(result.late, 5);
  EXPECT_EQ(result.maxCombo, 4 * 100 - 24);
  EXPECT_EQ(result.judgeCount[9], 100);
  EXPECT_EQ(result.gameplayId, "play-1");
  EXPECT_EQ(result.chartInfo, level->chartInfos[0]);
}

TEST_F(NormalModeFixture, UnderNoBadTheSameRunRatesNinetySixPercentWithFourStars) {
  ModsControl::SetNoBad(true);
  Start(100, 20);
  Judge(JudgeType::Bad);
  Judge(JudgeType::Perfect, 80);
  Judge(JudgeType::QylTimeMaxPerfect, 20);
  EXPECT_NEAR(state().nowPercent, 0.96f, 1e-5);
  EXPECT_EQ(state().dotNum, 4);
  EXPECT_EQ(state().bad, 0) << "bad touches are ignored under no bad";
  EXPECT_FLOAT_EQ(controller->ControllerOver().completeRateScale, 0.8f);
}

TEST_F(NormalModeFixture, OnHardTheThirtiethMissCrashesTheRun) {
  Start(100, 0, "HD");
  Judge(JudgeType::Miss, 29);
  EXPECT_FALSE(state().crashed);
  EXPECT_GT(state().life, 0.0f);
  EXPECT_FALSE(info->levelOver);
  Judge(JudgeType::Miss);
  EXPECT_TRUE(state().crashed);
  EXPECT_EQ(state().life, 0.0f);
  EXPECT_TRUE(info->levelOver);
  EXPECT_TRUE(info->crashed);
}

TEST_F(NormalModeFixture, DamageFollowsTheDifficultyClass) {
  const std::pair<const char*, float> table[] = {{"EZ", 0.067f}, {"HD", 0.034f}, {"IN", 0.06f}, {"ez", 0.06f}};
  for (auto [name, damage] : table) EXPECT_FLOAT_EQ(Controller::DamageFor(name), damage) << name;
}

TEST_F(NormalModeFixture, UnderNoFailACrashLeavesTheRunGoingAndCountsOnlyMisses) {
  ModsControl::SetNoFail(true);
  Start(100, 0, "EZ");
  Judge(JudgeType::Perfect, 3);
  Judge(JudgeType::Miss, 15);
  ASSERT_TRUE(state().crashed);
  EXPECT_EQ(state().life, 0.0f);
  EXPECT_FALSE(info->levelOver);
  EXPECT_FALSE(info->crashed);
  const Controller::State before = state();
  Judge(JudgeType::Perfect, 4);
  Judge(JudgeType::QylTimeMaxPerfect);
  EXPECT_EQ(state().miss, before.miss + 5);
  EXPECT_EQ(state().comboScore, before.comboScore);
  EXPECT_EQ(state().perfect, before.perfect);
  EXPECT_EQ(state().maxPerfect, 0);
  EXPECT_EQ(state().nowPercent, before.nowPercent);
  EXPECT_EQ(state().life, 0.0f);
}

TEST_F(NormalModeFixture, TheBorderBarShowsTheBestReachableRateAgainstItsTarget) {
  ModsControl::SetBorderHealthBar(1);
  Start(30, 10);
  // Max 96. After a first miss 29 units are open: 11 climb the combo to 20, 18 more gain 4 each, so
  // (20 + 72) / 96 + 0.2 is reachable.
  Judge(JudgeType::Miss);
  const float expected = (92.0f / 96.0f + 0.2f - 0.99999f) / (1.2f - 0.99999f);
  EXPECT_NEAR(state().life, expected, 1e-4);
  // A hit keeps the same best reachable rate.
  Judge(JudgeType::Perfect);
  EXPECT_NEAR(state().life, expected, 1e-4);
  EXPECT_FALSE(state().crashed);
}

TEST_F(NormalModeFixture, TheHighestBorderEndsTheRunAtTheFirstMiss) {
  ModsControl::SetBorderHealthBar(3);
  Start(30, 10);
  Judge(JudgeType::Perfect, 5);
  EXPECT_FLOAT_EQ(state().life, 1.0f);
  Judge(JudgeType::Miss);
  EXPECT_TRUE(state().crashed);
  EXPECT_TRUE(info->levelOver);
}

TEST_F(NormalModeFixture, AJudgementBeforeTheFirstUpdateStillRatesAgainstTheCopiedCounts) {
  Start(10, 0);
  ASSERT_FALSE(state().instantiateReady);
  Judge(JudgeType::Perfect);
  EXPECT_TRUE(state().instantiateReady);
  EXPECT_EQ(state().maxComboScore, 17);
  EXPECT_TRUE(std::isfinite(state().nowPercent));
  EXPECT_FLOAT_EQ(state().nowPercent, 1.0f / 17.0f);
}

TEST_F(NormalModeFixture, SkipEndsTheLevelOnceAndReturnsToTheLevelSelection) {
  int levelSelectLoads = 0;
  engine::SceneLoader::Current().Register(Controller::kReturnScene, [&] { ++levelSelectLoads; });
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  Start(10, 0);
  engine::SceneLoader::Current().DontDestroyOnLoad(controller->gameObject());
  Judge(JudgeType::Perfect, 3);
  controller->Skip();
  EXPECT_TRUE(info->levelOver) << "the clock must see the level as over";
  // The clock's own end call that follows is absorbed.
  controller->LevelOver();
  world.StepFrames(10);
  EXPECT_EQ(levelSelectLoads, 1);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the end's locks are given back";
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_TRUE(result.skip);
  EXPECT_EQ(result.miss, 7);
}

TEST_F(NormalModeFixture, ControllerOverRemovesTheControllerAfterItsCutout) {
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  Start(4, 0);
  engine::Ref<Controller> ref(controller);
  controller->ControllerOver();
  world.StepFor(1.0);
  EXPECT_TRUE(ref.Get() != nullptr);
  world.StepFor(1.0);
  EXPECT_TRUE(ref.Get() == nullptr);
  EXPECT_FALSE(appRoot.GetComponent<InLevelControl>()->controllerSet);
}

}  // namespace
}  // namespace qylvane
