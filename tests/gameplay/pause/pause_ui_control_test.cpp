// The normal mode's pause screen in a running level: the card dragged from high up to the bottom skips
// the run once with the leave sound, the screen stops with the level's end and is gone from the scene
// entered after it; a short pull-down pauses the clock and a pull-up resumes it through the countdown.
#include "gameplay/pause/pause_ui_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/addressable_audio_source.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/pause_template.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

// One finger moved by the test, on the reference screen.
class FingerSource : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
  void Send(engine::TouchPhase phase, float y) { pending.push_back(engine::InputEvent::Finger(3, phase, 540, y, 0)); }
  std::vector<engine::InputEvent> pending;
};

class PauseUIControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Current().Get<engine::Input>().SetSource(finger);
    engine::SceneLoader::Current().Register(NormalModeInLevelController::kReturnScene, [this] { ++levelSelectLoads; });
    InLevel::Line line;
    line.linePoints = {Point(0, 0, 0), Point(64, 0, 64)};
    for (int i = 0; i < 20; ++i) line.notes.push_back(MakeNote(InLevel::Note::kTap, 4.0f + i, 4.0f + i));
    rig.ServeSong(30);
    // The screen's sounds load with it, as the game's content serves them.
    rig.ServeClip(PauseTemplate::kPauseSound, 0.5);
    rig.ServeClip(PauseTemplate::kTerminateSound, 0.5);
    controller = rig.AddAutoPlayingNormalMode(MakeChart({line}));
    ASSERT_NE(controller, nullptr);
    std::string error;
    info = rig.BuildAndPlayTo(4.0, error);
    ASSERT_NE(info, nullptr) << error;
    screen = controller->pauseUIControl.Get();
    ASSERT_NE(screen, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rig.Step();
  }
  // The finger from `from` to `to` in steps of 48 px a frame, then lifted.
  void Drag(float from, float to) {
    finger->Send(engine::TouchPhase::Began, from);
    Step();
    for (float y = from; y != to;) {
      y = to > y ? std::min(to, y + 48.0f) : std::max(to, y - 48.0f);
      finger->Send(engine::TouchPhase::Moved, y);
      Step();
    }
    finger->Send(engine::TouchPhase::Ended, to);
    Step();
  }

  LevelRig rig{1.0 / 64};
  std::shared_ptr<FingerSource> finger = std::make_shared<FingerSource>();
  NormalModeInLevelController* controller = nullptr;
  LevelInformation* info = nullptr;
  PauseUIControl* screen = nullptr;
  int levelSelectLoads = 0;
};

TEST_F(PauseUIControlTest, AFullDragSkipsTheRunOnceAndTheScreenLeavesWithTheLevel) {
  Drag(1920 * 0.9f, 0);
  Step();
  // The leave sound plays although the skip hides the screen and its sounds at once.
  const AddressableAudioSource* leaveSound = screen->terminateSE.Get();
  ASSERT_NE(leaveSound, nullptr);
  EXPECT_TRUE(leaveSound->IsPlaying());
  EXPECT_NE(rig.device()->GetStatus(leaveSound->playback()), engine::PlaybackStatus::Removed);
  EXPECT_FALSE(rig.world().log().ContainsSubstring("is inactive")) << "a sound was played on a hidden object";
  EXPECT_TRUE(controller->state().skip);
  EXPECT_TRUE(controller->state().levelOverDone);
  EXPECT_FALSE(screen->enabled()) << "the level's end stops the screen";
  // The level scene goes with the switch back; the controller and its screen stay.
  info = nullptr;
  Step(8);
  EXPECT_EQ(levelSelectLoads, 1);
  EXPECT_FALSE(screen->gameObject().activeSelf()) << "the screen would be drawn over the scene entered";
  const InsideLevelResult result = controller->ControllerOver();
  EXPECT_TRUE(result.skip);
}

TEST_F(PauseUIControlTest, APullDownStopsTheClockAndAPullUpPlaysOnAfterTheCountdown) {
  const size_t judged = controller->receivedJudgements().size();
  Drag(1900, 1500);
  ProgressControl& clock = *info->progressControl;
  EXPECT_FALSE(clock.isPlaying);
  const float pausedAt = info->nowRealTime;
  Step(64 * 2);
  EXPECT_EQ(info->nowRealTime, pausedAt);
  EXPECT_NEAR(screen->gesture().nowPauseProgress(), 1.0f, 1e-3f);
  EXPECT_FALSE(controller->state().skip);

  Drag(1200, 1500);
  EXPECT_TRUE(clock.prepareToPlay);
  Step(64 * 3 - 4);
  EXPECT_EQ(info->nowRealTime, pausedAt);
  EXPECT_EQ(controller->receivedJudgements().size(), judged) << "judged while paused";
  Step(64 * 2);
  EXPECT_TRUE(clock.isPlaying);
  EXPECT_GT(info->nowRealTime, pausedAt + 0.5f);
  EXPECT_GT(controller->receivedJudgements().size(), judged);
}

}  // namespace
}  // namespace qylvane::testing
