// A run that the app's losing the focus (or going to the background) paused opens its pause screen and
// stays paused, the app back or not, until the player resumes it there; the resume counts down and the
// song plays on from where it stopped, with no note judged in between.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/pause_ui_control.h"
#include "tests/app/focus_loss_fixture.h"

namespace qylvane::testing {
namespace {

// The back key, pressed by the test, on a phone-sized screen.
class KeySource : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    for (int i = 0; i < backPresses; ++i) out.push_back(engine::InputEvent::Escape());
    backPresses = 0;
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
  int backPresses = 0;
};

struct Leaving {
  const char* name;
  bool background;          // sent to the background, else the focus is lost
  bool backInTheSameFrame;  // the mode pauses only after the app is back
};
void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class FocusLossPauseTest : public FocusLossFixture<Leaving> {
 protected:
  void SetUp() override { engine::Runtime::Current().Get<engine::Input>().SetSource(keys); }
  // A normal-mode run with auto play of taps every second from 4 s on, played up to `seconds` (the
  // level's time reads 0 until the song starts).
  LevelInformation* PlayTo(double seconds) {
    rig.ServeSong(30);
    controller = rig.AddAutoPlayingNormalMode(TapEverySecondChart());
    if (!controller) return nullptr;
    std::string error;
    LevelInformation* info = rig.BuildAndPlayTo(seconds, error);
    EXPECT_NE(info, nullptr) << error;
    return info;
  }

  std::shared_ptr<KeySource> keys = std::make_shared<KeySource>();
  NormalModeInLevelController* controller = nullptr;
};

TEST_P(FocusLossPauseTest, ARunPausedWhileTheAppWasAwayWaitsOnItsPauseScreenForThePlayer) {
  LevelInformation* info = PlayTo(5.0);
  ASSERT_NE(info, nullptr);
  PauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->gameObject().activeInHierarchy());
  WatchedRun run{info, screen, controller, controller->receivedJudgements().size()};
  ASSERT_GT(run.judgedBefore, 0u);

  AwayAndBack(run, GetParam().backInTheSameFrame);
  keys->backPresses = 1;
  rig.Step();
  ExpectCountdownThenPlayOn(run);
}

INSTANTIATE_TEST_SUITE_P(Leavings, FocusLossPauseTest,
                         ::testing::Values(Leaving{"FocusLost", false, false}, Leaving{"Background", true, false},
                                           Leaving{"FocusBackAtOnce", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FocusLossDuringLeadInTest : public FocusLossPauseTest {};

TEST_P(FocusLossDuringLeadInTest, AFocusLossWhileTheSongIsStartingNeitherPausesNorOpensTheScreen) {
  LevelInformation* info = PlayTo(0.0);
  ASSERT_NE(info, nullptr);
  // Into the lead-in: the song has started and counts up through negative times.
  for (int i = 0;
       i < 64 * 10 && !(info->progressControl->prepared && info->nowRealTime > -2.0f && info->nowRealTime < -1.5f); ++i)
    rig.Step();
  ASSERT_TRUE(info->progressControl->prepareToPlay);
  ASSERT_LT(info->nowRealTime, -1.5f);
  Away(true);
  StepFrames(8);
  Away(false);
  StepFrames(64 * 3);
  EXPECT_TRUE(info->progressControl->isPlaying);
  EXPECT_EQ(controller->pauseUIControl->gesture().pauseProgressTarget(), 0);
  EXPECT_GT(info->nowRealTime, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Leavings, FocusLossDuringLeadInTest,
                         ::testing::Values(Leaving{"FocusLost", false, false}, Leaving{"Background", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qylvane::testing
