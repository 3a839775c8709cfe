// The focus-loss tests' shared run: a level rig at 64 frames a second, the app leaving (its focus lost,
// or sent to the background, as the test's parameter says) and coming back, and the checks every run
// paused that way must pass whatever its mode: waiting on its pause screen while the app is away and
// after it is back, then counting down and playing on from where it stopped once the player resumes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "engine/core/world.h"
#include "gameplay/chart/chart.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/modes/mode_controller_shell.h"
#include "gameplay/pause/pause_screen_control.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {

// A run the test has built and played into its notes, as the checks watch it.
struct WatchedRun {
  LevelInformation* info = nullptr;
  const PauseScreenControl* screen = nullptr;
  const ModeControllerShell* controller = nullptr;
  std::size_t judgedBefore = 0;  // notes judged before the app went away
  float pausedAt = 0.0f;         // the level's time when the run paused
};

// `Leaving` is the test's parameter; its `background` says the app is sent to the background rather than
// losing the focus.
template <typename Leaving>
class FocusLossFixture : public ::testing::TestWithParam<Leaving> {
 protected:
  void Away(bool away) {
    engine::World& w = engine::World::Current();
    this->GetParam().background ? w.SendApplicationPause(away) : w.SendApplicationFocus(!away);
  }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) rig.Step();
  }

  // One line with a tap every second from 4 s on.
  static InLevel::Chart TapEverySecondChart() {
    InLevel::Line line;
    line.linePoints = {Point(0, 0, 0), Point(64, 0, 64)};
    for (int i = 0; i < 40; ++i) line.notes.push_back(MakeNote(InLevel::Note::kTap, 4.0f + i, 4.0f + i));
    return MakeChart({line});
  }

  // The app leaves (and, with `backInTheSameFrame`, returns before the next frame, so that the mode pauses
  // only after it is back): the run pauses and opens its screen, and four seconds on, the app back after
  // two, it still waits there for the player with no note judged.
  void AwayAndBack(WatchedRun& run, bool backInTheSameFrame) {
    const ProgressControl& clock = *run.info->progressControl;
    Away(true);
    if (backInTheSameFrame) Away(false);
    rig.Step();
    EXPECT_FALSE(clock.isPlaying);
    EXPECT_EQ(run.screen->gesture().pauseProgressTarget(), 1) << "the pause screen opens";
    run.pausedAt = run.info->nowRealTime;
    StepFrames(64 * 2);
    if (!backInTheSameFrame) Away(false);
    StepFrames(64 * 2);
    EXPECT_FALSE(clock.isPlaying) << "back in the app, the run waits for the player";
    EXPECT_FALSE(clock.prepareToPlay);
    EXPECT_EQ(run.info->nowRealTime, run.pausedAt);
    EXPECT_GT(run.screen->gesture().nowPauseProgress(), 0.99f);
    EXPECT_EQ(run.controller->receivedJudgements().size(), run.judgedBefore) << "a note was judged while paused";
  }

  // Once the player has resumed: the countdown, frozen at the paused time with no note judged, then the
  // song playing on with every note perfect.
  void ExpectCountdownThenPlayOn(const WatchedRun& run) {
    const ProgressControl& clock = *run.info->progressControl;
    EXPECT_TRUE(clock.prepareToPlay) << "the resume counts down";
    EXPECT_EQ(run.screen->gesture().pauseProgressTarget(), 0);
    StepFrames(64 * 3 - 8);
    EXPECT_EQ(run.info->nowRealTime, run.pausedAt) << "frozen through the countdown";
    EXPECT_EQ(run.controller->receivedJudgements().size(), run.judgedBefore);
    StepFrames(64 * 2);
    EXPECT_TRUE(clock.isPlaying);
    EXPECT_GT(run.info->nowRealTime, run.pausedAt + 0.5f);
    for (const auto& judged : run.controller->receivedJudgements()) EXPECT_EQ(judged.type, JudgeType::Perfect);
    EXPECT_GT(run.controller->receivedJudgements().size(), run.judgedBefore);
  }

  LevelRig rig{1.0 / 64};
};

}  // namespace qylvane::testing
