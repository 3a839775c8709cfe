// The challenge-mode controller over a level context set by hand: what it makes of the level it is
// handed (explain levels play themselves with hints), how a crash ends the run, the end that goes
// back to "Challenge", and the result it hands over.
#include "gameplay/modes/challenge_in_level_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/catalogue/challenge_level_hints.h"
#include "core/save/settings_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

using Controller = ChallengeInLevelController;

// Builds a record with a fixed chart id, so tests differ just in the id (hints and title), the
// type (explain or played by the player) and the pass rate, which decides how many misses the run
// survives.
ChallengeLevelInfo Level(int32_t id, int32_t type, float passRate) {
  ChallengeLevelInfo level;
  level.id = id;
  level.chartId = "demo";
  level.type = type;
  level.passRate = passRate;
  return level;
}

// The controller from its template, handed `level` as the challenge screen hands it over, over a level
// context with `allComboNum` units (none in challenge time) and a judge; the judge and the app root
// are kept across scenes so that the end's switch leaves them to be looked at.
class ChallengeModeFixture : public ::testing::Test {
 protected:
  // The order matters. The app root gets its InLevelControl before the controller is instantiated,
  // because a mode controller registers with it on creation. The unit counts are in place before
  // GetInsideLevelParams hands the level over, and SetInsideLevelParams comes before that call
  // because it supplies the challenge level the call works from. The function returns void because
  // a failing ASSERT_NE leaves it with a plain return, so results go into members.
  void Start(const ChallengeLevelInfo& level, int allComboNum) {
    ChallengeModeTemplate::Register();
    appRoot.AddComponent<InLevelControl>();
    engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
    world.Create("Tweens").AddComponent<TweenManager>();
    engine::GameObject& judgeObject = world.Create("Judge");
    engine::SceneLoader::Current().DontDestroyOnLoad(judgeObject);
    judge = &judgeObject.AddComponent<NoteJudgeControl>();
    info = &world.Create("Level").AddComponent<LevelInformation>();
    info->allComboNum = allComboNum;
    info->challengeTimeComboNum = 0;
    info->noteJudgeControl = judge;
    engine::GameObject* object = engine::Instantiate(ChallengeModeTemplate::kKey);
    ASSERT_NE(object, nullptr);
    // The controller has to outlive the switch to the return scene too: tests read its hint
    // control, auto-play sign and pause screen after that scene has loaded.
    engine::SceneLoader::Current().DontDestroyOnLoad(*object);
    controller = object->GetComponent<Controller>();
    controller->challengeLevelTable = std::make_shared<ChallengeLevelTable>(std::vector<ChallengeLevelInfo>{level});
    // Only the gameplay id is filled in, so the speed a test finds in `returned` is the one the
    // controller chose.
    InsideLevelParams params;
    params.gameplayId = Controller::kGameplayId;
    controller->SetInsideLevelParams(params, level);
    returned = controller->GetInsideLevelParams(info);
  }

  // Each judgement carries the same time difference, so only the types and their number tell runs
  // apart.
  void Judge(JudgeType type, int times = 1) {
    for (int i = 0; i < times; ++i) controller->GetJudge(type, -2.0f);
  }

  // Must be declared before appRoot, whose initializer already creates an object in it; members
  // are initialized in declaration order.
  engine::testing::TestWorld world;
  engine::GameObject& appRoot = world.Create("AppRoot");
  NoteJudgeControl* judge = nullptr;
  LevelInformation* info = nullptr;
  Controller* controller = nullptr;
  InsideLevelParams returned;
};

TEST_F(ChallengeModeFixture, AnExplainLevelPlaysItselfWithItsHintsAtItsOwnSpeed) {
  // The hints are stored under the level's id, 1001, and must be there before Start, since no
  // frame runs between Start and the checks. The one entry for that id is the one hint expected
  // below.
  ChallengeLevelHints::Current().SetAll({{1001, {{"hint.tap", 1.0f, 2.0f, {0.5f, 0.7f}, {0.5f, 0.5f}}}}});
  Start(Level(1001, ChallengeLevelInfo::kExplainType, 0.0f), 10);
  EXPECT_TRUE(controller->state().explain);
  EXPECT_TRUE(judge->AutoPlay());
  EXPECT_FLOAT_EQ(returned.speed, Controller::kExplainSpeed);
  EXPECT_TRUE(controller->autoPlayHint->activeSelf());
  ChallengeHintControl& hints = *controller->hintControl;
  EXPECT_TRUE(hints.gameObject().activeSelf());
  EXPECT_EQ(hints.hintsConfig.size(), 1u);
  EXPECT_EQ(hints.levelInformation.Get(), info);
}

// The texts are loaded before Start because the title is read back without a frame in between.
// Level id 1002 is shown as number 1.
TEST_F(ChallengeModeFixture, OtherLevelsArePlayedByThePlayerAtTheSettingsSpeedWithoutHints) {
  MultiLanguageService::LoadText("challenge.title=Challenge\nchallenge.object=Topic\n");
  Start(Level(1002, ChallengeLevelInfo::kChallengeType, 0.6f), 10);
  EXPECT_FALSE(controller->state().explain);
  EXPECT_FALSE(judge->AutoPlay());
  EXPECT_FLOAT_EQ(returned.speed, SettingsControl::Current().MappedSpeed());
  EXPECT_FALSE(controller->autoPlayHint->activeSelf());
  EXPECT_FALSE(controller->hintControl->gameObject().activeSelf());
  EXPECT_EQ(controller->challengeIcon->text(), "Challenge 1");
}

// Pass rate 0.5 over 4 units allows 2 misses, each costing half the bar. The perfect leaves the
// full bar as it is, the two misses take it from 1 to 0.5 to 0 with the run still going, and the
// third miss ends it. An empty bar alone is therefore not yet a crash.
TEST_F(ChallengeModeFixture, TheRunCrashesOnTheFirstMissBeyondThePassRatesAllowance) {
  Start(Level(1002, ChallengeLevelInfo::kChallengeType, 0.5f), 4);
  Judge(JudgeType::Perfect);
  Judge(JudgeType::Miss, 2);
  EXPECT_FALSE(info->levelOver);
  EXPECT_EQ(controller->score().life(), 0.0f);
  Judge(JudgeType::Miss);
  EXPECT_TRUE(info->levelOver);
  EXPECT_TRUE(info->crashed);
}

TEST_F(ChallengeModeFixture, ACrashEndsTheRunWithTheBarEmpty) {
  // 57 units at pass rate 0.6: 22.8 misses allowed, so the 23rd crashes; the 22nd leaves 3.5 %.
  Start(Level(1002, ChallengeLevelInfo::kChallengeType, 0.6f), 57);
  // A miss costs 1 / 22.8, about 4.4 % of the bar, which is more than the 3.5 % left after the
  // 22nd. The life must still read exactly 0 afterwards and not a negative remainder.
  Judge(JudgeType::Miss, 23);
  ASSERT_TRUE(info->crashed);
  controller->LevelOver();  // as the clock does when the crash ends the level
  EXPECT_EQ(controller->score().life(), 0.0f);
  ASSERT_TRUE(controller->lifeBarFill);
  // The fill is drawn by moving its right anchor, so an x of 0 is a bar of no width.
  EXPECT_EQ(controller->lifeBarFill->anchorMax().x, 0.0f);
}

// The vertical extent of a laid-out rectangle, in screen pixels.
std::pair<float, float> Rows(const engine::Component& part) {
  const auto corners = engine::RectTransform::Of(part.gameObject()).WorldCorners();
  // Taking the extremes over the corners keeps the result independent of the order in which they
  // are listed.
  float low = corners[0].y, high = corners[0].y;
  for (const auto& c : corners) {
    low = std::min(low, c.y);
    high = std::max(high, c.y);
  }
  return {low, high};
}

TEST_F(ChallengeModeFixture, TheFailureCardStandsClearOfTheCutoutsTitle) {
  Start(Level(1002, ChallengeLevelInfo::kChallengeType, 0.5f), 4);
  // One miss more than the two that pass rate 0.5 allows over 4 units, so the level ends as a
  // failure and the failure card is shown.
  Judge(JudgeType::Miss, 3);
  ASSERT_TRUE(info->crashed);
  controller->LevelOver();
  world.StepFor(1.0, 1.0 / 60);  // the cut-out has slid into place
  ASSERT_TRUE(controller->failedAnim && controller->failedAnim->activeInHierarchy());
  ASSERT_TRUE(controller->cutout && controller->cutout->activeInHierarchy());
  engine::CanvasSystem& canvases = engine::Runtime::Current().Get<engine::CanvasSystem>();
  canvases.SetScreenSize({1080, 1920});
  // Laying out by hand applies the portrait size at once; the corners read below would otherwise
  // still belong to the former screen size.
  canvases.UpdateLayout();

  const auto title = Rows(*controller->cutoutChallengeIcon);
  // The two parts are of different component types, so both are cast to the common base to let the
  // braced list have one element type.
  for (const engine::Component* part :
       {static_cast<const engine::Component*>(controller->failedAnim->GetComponent<engine::Text>()),
        static_cast<const engine::Component*>(controller->faildChallengeIcon.Get())}) {
    ASSERT_NE(part, nullptr);
    const auto rows = Rows(*part);
    // The part may lie wholly below or wholly above the title, and sharing an edge counts as
    // clear: against a title at 100..200, rows 200..260 pass and rows 190..260 do not.
    EXPECT_TRUE(rows.second <= title.first || rows.first >= title.second)
        << part->gameObject().name() << " rows " << rows.first << ".." << rows.second << " cross the title's "
        << title.first << ".." << title.second;
  }
}

TEST_F(ChallengeModeFixture, TheEndSwitchesAutoPlayOffClearsTheHintsAndReturnsToTheChallengeScreen) {
  int challengeLoads = 0;
  // Starts as true so that the check below fails unless the scene's loader has run and found
  // auto-play off. The value is taken at the moment of loading, because switching it off any later
  // would be too late for the next screen.
  bool autoPlayAtReturn = true;
  engine::SceneLoader::Current().Register(Controller::kReturnScene, [&] {
    ++challengeLoads;
    autoPlayAtReturn = judge->AutoPlay();
  });
  ChallengeLevelHints::Current().SetAll({{1001, {{"hint.tap", 1.0f, 5.0f, {0.5f, 0.7f}, {0.5f, 0.5f}}}}});
  Start(Level(1001, ChallengeLevelInfo::kExplainType, 0.0f), 10);
  ChallengeHintControl& hints = *controller->hintControl;
  // The clock is set by hand to 2, after the hint's 1 and before its 5. The hint control still
  // needs frames to notice it, hence the steps before the counter is read.
  info->nowRealTime = 2.0f;
  world.StepFrames(2);
  ASSERT_EQ(hints.liveHintCounter, 1);
  Judge(JudgeType::Perfect, 10);
  // Ten perfects do not crash the run, so nothing has marked the level as over; the test sets the
  // flag and then calls LevelOver itself.
  info->levelOver = true;
  controller->LevelOver();
  // The return is bracketed: not yet after one second, done after two. The third second further
  // down gives the end's touch locks time to be released.
  world.StepFor(1.0);
  EXPECT_EQ(challengeLoads, 0) << "the end animation plays first";
  world.StepFor(1.0);
  EXPECT_EQ(challengeLoads, 1);
  EXPECT_FALSE(autoPlayAtReturn);
  EXPECT_EQ(hints.liveHintCounter, 0);
  EXPECT_FALSE(hints.gameObject().activeSelf());
  EXPECT_FALSE(controller->autoPlayHint->activeSelf());
  world.StepFor(1.0);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the end's locks are given back";
}

TEST_F(ChallengeModeFixture, ThePauseScreenShowsTheLevelWhileItPlaysStopsAtTheEndAndGoesWithTheLevel) {
  // The end still loads the return scene, so a loader that does nothing is registered for it.
  engine::SceneLoader::Current().Register(Controller::kReturnScene, [] {});
  MultiLanguageService::LoadText("challenge.title=Challenge\nchallenge.object=Topic\nchallenge.ember=Ember Trial\n");
  ChallengeLevelInfo level = Level(1002, ChallengeLevelInfo::kChallengeType, 0.6f);
  // The name is a text key, which the pause screen must resolve to "Ember Trial" through the texts
  // loaded above.
  level.name = "challenge.ember";
  Start(level, 10);
  ChallengePauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject().activeInHierarchy());
  EXPECT_EQ(screen->iconTitleText->text(), "Challenge 1");
  EXPECT_EQ(screen->levelNameText->text(), "Ember Trial");

  info->levelOver = true;
  controller->LevelOver();
  // No frame has run since LevelOver, so the call itself must disable the screen. Its object stays
  // active, and so drawn, until the level is left, which the 2.5 s below cover.
  EXPECT_FALSE(screen->enabled()) << "no pause once the run is over";
  EXPECT_TRUE(screen->gameObject().activeSelf());
  world.StepFor(2.5);
  EXPECT_FALSE(screen->gameObject().activeSelf()) << "left drawn over the challenge screen";
}

// Of 10 units 8 are judged: 6 perfect, 1 bad, 1 miss. The result's misses are 10 - 6 = 4, made up
// of the miss, the bad touch and the two units never judged, so the bad touch appears in both
// counts. Pass rate 0.5 allows 5 misses at 0.2 of the bar each and a bad touch costs a fifth of
// that, which leaves 0.76 and no crash.
TEST_F(ChallengeModeFixture, TheResultHasNoLevelNoDifficultyAndNoRateScale) {
  Start(Level(1002, ChallengeLevelInfo::kChallengeType, 0.5f), 10);
  Judge(JudgeType::Perfect, 6);
  Judge(JudgeType::Bad);
  Judge(JudgeType::Miss);
  InsideLevelResult result = controller->ControllerOver();
  EXPECT_EQ(result.gameplayId, Controller::kGameplayId);
  EXPECT_EQ(result.level, nullptr);
  EXPECT_EQ(result.chartInfo, nullptr);
  EXPECT_EQ(result.completeRateScale, 1.0f);
  EXPECT_EQ(result.perfect, 6);
  EXPECT_EQ(result.bad, 1);
  EXPECT_EQ(result.miss, 4) << "units not hit, judged or not";
  EXPECT_FALSE(result.crashed);
}

TEST_F(ChallengeModeFixture, LevelsAboveTheSixthOfTheFirstThousandShowEveryDot) {
  Start(Level(1006, ChallengeLevelInfo::kChallengeType, 0.5f), 10);
  EXPECT_FALSE(controller->allDots->activeSelf());
  // Handing a second level to the same controller is enough to update the dots; the boundary lies
  // between ids 1006 and 1007.
  controller->SetInsideLevelParams(InsideLevelParams(), Level(1007, ChallengeLevelInfo::kChallengeType, 0.5f));
  EXPECT_TRUE(controller->allDots->activeSelf());
}

}  // namespace
}  // namespace qylvane
