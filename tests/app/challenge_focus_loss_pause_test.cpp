// A challenge run that the app's losing the focus (or going to the background) paused opens the
// challenge pause screen and stays paused until the player pulls the card back up there; the resume
// counts down and the level plays on from where it stopped, with no note judged in between. An explain
// level, which plays itself, pauses the same way.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/ui/text.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "tests/app/focus_loss_fixture.h"

namespace qylvane::testing {
namespace {

// Touches queued by the test, one event a frame, on a phone-sized screen.
class FingerSource : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    if (queued.empty()) return;
    engine::InputEvent event = queued.front();
    event.time = engine::Time::Current().realtimeSinceStartup();
    out.push_back(event);
    queued.erase(queued.begin());
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
  std::vector<engine::InputEvent> queued;
};

struct Leaving {
  const char* name;
  bool background;  // sent to the background, else the focus is lost
};
void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class ChallengeFocusLossPauseTest : public FocusLossFixture<Leaving> {
 protected:
  void SetUp() override { engine::Runtime::Current().Get<engine::Input>().SetSource(fingers); }

  std::shared_ptr<FingerSource> fingers = std::make_shared<FingerSource>();
};

TEST_P(ChallengeFocusLossPauseTest, AnExplainRunPausedWhileTheAppWasAwayResumesWhenThePlayerPullsTheCardUp) {
  MultiLanguageService::LoadText("challenge.object=Topic\nchallenge.rig=Rig Trial\n");
  rig.ServeSong(30);
  ChallengeLevelInfo explain;
  explain.id = 1001;
  explain.name = "challenge.rig";
  explain.type = ChallengeLevelInfo::kExplainType;
  ChallengeInLevelController* controller = rig.AddChallengeMode(TapEverySecondChart(), explain);
  ASSERT_NE(controller, nullptr);
  std::string error;
  LevelInformation* info = rig.BuildAndPlayTo(5.0, error);
  ASSERT_NE(info, nullptr) << error;
  ASSERT_TRUE(controller->state().explain);
  ChallengePauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->gameObject().activeInHierarchy());
  EXPECT_EQ(screen->iconTitleText->text(), "Topic 1");
  EXPECT_EQ(screen->levelNameText->text(), "Rig Trial");
  WatchedRun run{info, screen, controller, controller->receivedJudgements().size()};
  ASSERT_GT(run.judgedBefore, 0u);

  AwayAndBack(run, false);

  // A pull-up from the lower half of the paused screen.
  using engine::InputEvent;
  using engine::TouchPhase;
  fingers->queued = {
      InputEvent::Finger(7, TouchPhase::Began, 540, 1200, 0), InputEvent::Finger(7, TouchPhase::Moved, 540, 1260, 0),
      InputEvent::Finger(7, TouchPhase::Moved, 540, 1320, 0), InputEvent::Finger(7, TouchPhase::Ended, 540, 1320, 0)};
  StepFrames(4);
  ExpectCountdownThenPlayOn(run);
}

INSTANTIATE_TEST_SUITE_P(Leavings, ChallengeFocusLossPauseTest,
                         ::testing::Values(Leaving{"FocusLost", false}, Leaving{"Background", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qylvane::testing
