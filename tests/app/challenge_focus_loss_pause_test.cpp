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
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/ui/text.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "tests/gameplay/level_fixture.h"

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

class ChallengeFocusLossPauseTest : public ::testing::TestWithParam<Leaving> {
 protected:
  void SetUp() override { engine::Runtime::Current().Get<engine::Input>().SetSource(fingers); }
  void Away(bool away) {
    engine::World& w = engine::World::Current();
    GetParam().background ? w.SendApplicationPause(away) : w.SendApplicationFocus(!away);
  }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) rig.Step();
  }

  LevelRig rig{1.0 / 64};
  std::shared_ptr<FingerSource> fingers = std::make_shared<FingerSource>();
};

TEST_P(ChallengeFocusLossPauseTest, AnExplainRunPausedWhileTheAppWasAwayResumesWhenThePlayerPullsTheCardUp) {
  MultiLanguageService::LoadText("challenge.object=Topic\nchallenge.rig=Rig Trial\n");
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(64, 0, 64)};
  for (int i = 0; i < 40; ++i) line.notes.push_back(MakeNote(InLevel::Note::kTap, 4.0f + i, 4.0f + i));
  rig.ServeSong(30);
  ChallengeLevelInfo explain;
  explain.id = 1001;
  explain.name = "challenge.rig";
  explain.type = ChallengeLevelInfo::kExplainType;
  ChallengeInLevelController* controller = rig.AddChallengeMode(MakeChart({line}), explain);
  ASSERT_NE(controller, nullptr);
  std::string error;
  LevelInformation* info = rig.BuildAndPlayTo(5.0, error);
  ASSERT_NE(info, nullptr) << error;
  ASSERT_TRUE(controller->state().explain);
  ProgressControl& clock = *info->progressControl;
  ChallengePauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->gameObject().activeInHierarchy());
  EXPECT_EQ(screen->iconTitleText->text(), "Topic 1");
  EXPECT_EQ(screen->levelNameText->text(), "Rig Trial");
  const size_t judgedBefore = controller->receivedJudgements().size();
  ASSERT_GT(judgedBefore, 0u);

  Away(true);
  rig.Step();
  EXPECT_FALSE(clock.isPlaying);
  EXPECT_EQ(screen->gesture().pauseProgressTarget(), 1) << "the pause screen opens";
  const float pausedAt = info->nowRealTime;
  StepFrames(64 * 2);
  Away(false);
  StepFrames(64 * 2);
  EXPECT_FALSE(clock.isPlaying) << "back in the app, the run waits for the player";
  EXPECT_FALSE(clock.prepareToPlay);
  EXPECT_EQ(info->nowRealTime, pausedAt);
  EXPECT_GT(screen->gesture().nowPauseProgress(), 0.99f);
  EXPECT_EQ(controller->receivedJudgements().size(), judgedBefore) << "a note was judged while paused";

  // A pull-up from the lower half of the paused screen.
  using engine::InputEvent;
  using engine::TouchPhase;
  fingers->queued = {
      InputEvent::Finger(7, TouchPhase::Began, 540, 1200, 0), InputEvent::Finger(7, TouchPhase::Moved, 540, 1260, 0),
      InputEvent::Finger(7, TouchPhase::Moved, 540, 1320, 0), InputEvent::Finger(7, TouchPhase::Ended, 540, 1320, 0)};
  StepFrames(4);
  EXPECT_TRUE(clock.prepareToPlay) << "the resume counts down";
  EXPECT_EQ(screen->gesture().pauseProgressTarget(), 0);
  StepFrames(64 * 3 - 8);
  EXPECT_EQ(info->nowRealTime, pausedAt) << "frozen through the countdown";
  EXPECT_EQ(controller->receivedJudgements().size(), judgedBefore);
  StepFrames(64 * 2);
  EXPECT_TRUE(clock.isPlaying);
  EXPECT_GT(info->nowRealTime, pausedAt + 0.5f);
  for (const auto& judged : controller->receivedJudgements()) EXPECT_EQ(judged.type, JudgeType::Perfect);
  EXPECT_GT(controller->receivedJudgements().size(), judgedBefore);
}

INSTANTIATE_TEST_SUITE_P(Leavings, ChallengeFocusLossPauseTest,
                         ::testing::Values(Leaving{"FocusLost", false}, Leaving{"Background", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qylvane::testing
