// The play command's stand-in for the pause screen: a run paused when the app lost the focus or went
// to the background plays on once the app is back, and stays paused while it is away.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/play_session.h"
#include "engine/core/world.h"
#include "gameplay/level/progress_control.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

struct Leaving {
  const char* name;
  bool background;          // sent to the background, else the focus is lost
  bool backInTheSameFrame;  // the mode pauses only after the app is back
};
void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class PausedRunResumerTest : public LevelFixture, public ::testing::WithParamInterface<Leaving> {
 protected:
  void Away(bool away) {
    engine::World& w = engine::World::Current();
    GetParam().background ? w.SendApplicationPause(away) : w.SendApplicationFocus(!away);
  }
};

TEST_P(PausedRunResumerTest, ARunPausedWhileTheAppWasAwayPlaysOnOnceItIsBack) {
  ServeSong(30);
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(64, 0, 64)};
  LevelInformation& info = BuildLevel(MakeChart({line}));
  ProgressControl& clock = *info.progressControl;
  auto& resumer = rig.appRoot().AddComponent<app::PausedRunResumer>();
  resumer.level = &info;
  int resumes = 0;
  resumer.resume = [&] {
    ++resumes;
    clock.Play(true);
  };
  for (int i = 0; i < 64 * 10 && !(!clock.prepareToPlay && info.nowRealTime > 1.0f); ++i) Step();
  ASSERT_GT(info.nowRealTime, 1.0f);

  Away(true);
  if (GetParam().backInTheSameFrame) Away(false);
  clock.Play(false);  // what the mode does when the app has left
  if (!GetParam().backInTheSameFrame) {
    StepFrames(64);
    EXPECT_FALSE(clock.isPlaying) << "resumed while the app is away";
    EXPECT_EQ(resumes, 0);
    Away(false);
  }
  const float pausedAt = info.nowRealTime;
  Step();
  EXPECT_EQ(resumes, 1);
  EXPECT_TRUE(clock.prepareToPlay) << "the resume counts down";
  StepFrames(64 * 4);
  EXPECT_EQ(resumes, 1);
  EXPECT_TRUE(clock.isPlaying);
  EXPECT_GT(info.nowRealTime, pausedAt + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Leavings, PausedRunResumerTest,
                         ::testing::Values(Leaving{"FocusLost", false, false}, Leaving{"Background", true, false},
                                           Leaving{"FocusBackAtOnce", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class PausedRunResumerAloneTest : public LevelFixture {};

TEST_F(PausedRunResumerAloneTest, AnEndedOrUnlinkedLevelIsLeftAlone) {
  auto& resumer = rig.appRoot().AddComponent<app::PausedRunResumer>();
  int resumes = 0;
  resumer.resume = [&] { ++resumes; };
  StepFrames(8);
  ServeSong(1);
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(4, 0, 4)};
  LevelInformation& info = BuildLevel(MakeChart({line}));
  resumer.level = &info;
  for (int i = 0; i < 64 * 10 && !info.levelOver; ++i) Step();
  ASSERT_TRUE(info.levelOver);
  info.progressControl->isPlaying = false;
  StepFrames(8);
  EXPECT_EQ(resumes, 0);
}

}  // namespace
}  // namespace qylvane::testing
