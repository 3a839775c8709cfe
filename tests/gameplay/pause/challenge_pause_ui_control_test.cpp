/*
 * Builds the challenge pause screen on a bare game object and checks it from both ends: the texts
 * it takes from a level table, and the back key's way through it to the run. A press counted in
 * the key source becomes an Escape event in the next world step, the screen's gesture turns it
 * into a pause or resume, and the controller below counts the call and flips the level clock's
 * flag. The key test has to give the controller a loaded level and let the opening delay pass
 * before it presses.
 */
#include "gameplay/pause/challenge_pause_ui_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/catalogue/challenge_level_table.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/testing/test_world.h"
#include "engine/ui/text.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/pause/pausable_run.h"
#include "gameplay/pause/pause_template.h"

namespace qylvane {
namespace {

class KeySource : public engine::InputSource {
 public:
  // Hands out all waiting presses in one go and leaves the counter at zero, so a press set before
  // a step reaches that step only.
  void Collect(std::vector<engine::InputEvent>& out) override {
    for (; backPresses > 0; --backPresses) out.push_back(engine::InputEvent::Escape());
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
  int backPresses = 0;
};

// A mode controller as the challenge mode hands itself over: a run of a level whose clock it stops and
// starts itself.
class ChallengeLikeController : public InLevelController, public PausableRun {
 public:
  void GetJudge(JudgeType, float) override {}
  void LevelOver() override {}
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override { return {}; }
  InsideLevelParams GetInsideLevelParams(LevelInformation*) override { return LevelParams; }

  // Needs levelInformation and its progressControl to be set, which the key test does before its
  // first step.
  void Pause() override {
    ++pauses;
    levelInformation->progressControl->isPlaying = false;
  }
  void Resume() override {
    ++resumes;
    levelInformation->progressControl->isPlaying = true;
  }
  void Skip() override {}
  void SetLevelOverTime(float) override {}
  void RestartPauseHint() override {}
  LevelInformation* PausedLevel() const override { return levelInformation.Get(); }

  int pauses = 0;
  int resumes = 0;
};

class ChallengePauseTest : public ::testing::Test {
 protected:
  ChallengePauseTest() {
    engine::Runtime::Current().Get<engine::Input>().SetSource(keys);
    engine::GameObject& root = world.Create("ChallengeMode");
    controller = &root.AddComponent<ChallengeLikeController>();
    screen = &PauseTemplate::BuildChallenge(root, *controller);
  }

  // Declared first, so it is built before the constructor body creates objects in it and outlives
  // the two raw pointers below.
  engine::testing::TestWorld world{1.0 / 60};
  std::shared_ptr<KeySource> keys = std::make_shared<KeySource>();
  ChallengeLikeController* controller = nullptr;
  ChallengePauseUIControl* screen = nullptr;
};

// The topic stands before the challenge in the table, yet 1002 is expected as "Challenge 1", so
// the number counts challenges and not table rows. The unknown 4040 comes second on purpose: texts
// left over from 1002 would fail the test.
TEST_F(ChallengePauseTest, TheCardShowsTheLevelsShortTitleAndNameAndNothingForALevelNotInTheTable) {
  MultiLanguageService::LoadText("challenge.title=Challenge\nchallenge.object=Topic\nchallenge.first=First Light\n");
  ChallengeLevelInfo topic;
  topic.id = 1001;
  topic.type = 2;
  topic.name = "challenge.topic";
  ChallengeLevelInfo first;
  first.id = 1002;
  first.type = ChallengeLevelInfo::kChallengeType;
  first.name = "challenge.first";
  const ChallengeLevelTable table(std::vector<ChallengeLevelInfo>{topic, first});

  screen->SetInfo(1002, table);
  EXPECT_EQ(screen->iconTitleText->text(), "Challenge 1");
  EXPECT_EQ(screen->levelNameText->text(), "First Light");
  screen->SetInfo(4040, table);
  EXPECT_EQ(screen->iconTitleText->text(), "");
  EXPECT_EQ(screen->levelNameText->text(), "");
}

TEST_F(ChallengePauseTest, TheBackKeyPausesAndResumesTheRunTheControllerHandedOver) {
  auto& info = world.Create("Level").AddComponent<LevelInformation>();
  auto& clock = world.Create("Clock").AddComponent<ProgressControl>();
  info.progressControl = clock;
  info.loadOver = true;
  clock.prepareToPlay = false;
  controller->levelInformation = info;
  screen->gameObject().SetActive(true);
  // 300 steps of 1/60 s are five seconds, enough for the gesture to start taking keys.
  for (int i = 0; i < 60 * 5; ++i) world.Step();

  keys->backPresses = 1;
  world.Step();
  EXPECT_EQ(controller->pauses, 1);
  EXPECT_EQ(screen->gesture().pauseProgressTarget(), 1);
  // Half a second is enough here, since the three-second cool-down follows a resume and not a
  // pause.
  for (int i = 0; i < 30; ++i) world.Step();
  keys->backPresses = 1;
  world.Step();
  EXPECT_EQ(controller->resumes, 1);
  EXPECT_EQ(screen->gesture().pauseProgressTarget(), 0);
}

}  // namespace
}  // namespace qylvane
