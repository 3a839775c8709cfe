/*
 * Covers the clock, the order of stages in a frame and the stepping helpers of TestWorld. Steps
 * are given explicit lengths where times are compared, so those results do not depend on how fast
 * the test runs. The frame loop tests have hooks, a probe behaviour, a routine and posted work
 * append names to one shared log, then compare it with the expected sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/frame_loop.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;

TEST(Time, ScaledValuesFollowTheTimeScaleAndUnscaledOnesDoNot) {
  TestWorld world;
  // The first frame runs at scale 1 and adds 0.25 to both clocks. The second, at 0.5, adds 0.125
  // scaled and 0.25 unscaled, giving 0.375 and 0.5.
  world.Step(0.25);
  world.time().SetTimeScale(0.5);
  world.Step(0.25);
  engine::Time& t = world.time();
  EXPECT_EQ(t.deltaTime(), 0.125);
  EXPECT_EQ(t.unscaledDeltaTime(), 0.25);
  EXPECT_EQ(t.time(), 0.375);
  EXPECT_EQ(t.unscaledTime(), 0.5);
  EXPECT_EQ(t.realtimeSinceStartup(), 0.5);
  EXPECT_EQ(t.frameCount(), 2);
}

TEST(Time, InvalidScalesAndRefreshRatesAreIgnored) {
  TestWorld world;
  engine::Time& t = world.time();
  // Negative, NaN and infinite scales are each refused, which leaves the default of 1.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) t.SetTimeScale(bad);
  EXPECT_EQ(t.timeScale(), 1.0);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Warning, "Time scale must be finite and not negative"));
  // The rate is a fraction, here about 119.88 Hz. The two calls below each have a zero on one side
  // and must leave it unchanged.
  t.SetDisplayRefreshRate({120000, 1001});
  t.SetDisplayRefreshRate({0, 1});
  t.SetDisplayRefreshRate({60, 0});
  EXPECT_EQ(t.displayRefreshRate().numerator, 120000u);
  EXPECT_EQ(t.displayRefreshRate().denominator, 1001u);
}

TEST(Time, TheWallClockIsPinnedInTests) {
  TestWorld world;
  using namespace std::chrono;
  world.wallClock().Set(system_clock::time_point(seconds(1'700'000'000)));
  world.wallClock().SetUtcOffset(hours(9));
  // The pinned clock does not advance between the two reads, so the difference is exactly the
  // offset.
  EXPECT_EQ(world.time().wallClock().LocalNow() - world.time().wallClock().UtcNow(), hours(9));
}

// Records the frame stages it sees, by name.
class StageProbe : public engine::Behaviour {
 public:
  explicit StageProbe(std::vector<std::string>* log) : log_(log) {}
  // One pass of the loop spans one frame: it resumes after Update, then again after LateUpdate,
  // and waits for the next frame.
  engine::Routine EveryStage() {
    for (;;) {
      co_await engine::NextFrame();
      log_->push_back("routine");
      co_await engine::EndOfFrame();
      log_->push_back("end-of-frame routine");
    }
  }

 protected:
  void Start() override { log_->push_back("Start"); }
  void Update() override { log_->push_back("Update"); }
  void LateUpdate() override { log_->push_back("LateUpdate"); }

 private:
  std::vector<std::string>* log_;
};

TEST(FrameLoop, AFrameRunsItsStagesInTheFixedOrder) {
  std::vector<std::string> log;
  TestWorld world;
  auto& loop = engine::FrameLoop::Current();
  using S = engine::FrameStage;
  // Registered out of stage order, so the expected sequence can only come from the stages. The
  // lambda copies name through an init capture, because the loop variable is gone by the time the
  // hook runs.
  for (auto [stage, name] : {std::pair{S::Pacing, "pacing"},
                             {S::Render, "render"},
                             {S::EndOfFrame, "end-of-frame hook"},
                             {S::SceneLoading, "scene loading"},
                             {S::Input, "input"},
                             {S::Events, "events"}})
    loop.AddHook(stage, [&log, name = name] { log.push_back(name); });
  auto& probe = world.Create("probe").AddComponent<StageProbe>(&log);
  // Runs only as far as the first NextFrame, so it logs nothing before the frame begins.
  probe.StartRoutine(probe.EveryStage(), "stages");
  world.runtime().mainThread().Post([&] { log.push_back("main-thread queue"); });
  world.Step();
  // Within the end of the frame, waiting routines resume before the hooks of that stage.
  EXPECT_EQ(log, (std::vector<std::string>{"events", "input", "main-thread queue", "scene loading", "Start", "Update",
                                           "routine", "LateUpdate", "end-of-frame routine", "end-of-frame hook",
                                           "render", "pacing"}));
}

TEST(FrameLoop, ARemovedHookStopsRunning) {
  TestWorld world;
  int runs = 0;
  auto& loop = engine::FrameLoop::Current();
  // The id returned here is what RemoveHook needs later.
  auto id = loop.AddHook(engine::FrameStage::Render, [&] { ++runs; });
  world.Step();
  loop.RemoveHook(id);
  world.Step();
  EXPECT_EQ(runs, 1);
}

TEST(FrameLoop, HooksOfAStageRunByOrderThenByRegistration) {
  TestWorld world;
  std::vector<std::string> log;
  auto& loop = engine::FrameLoop::Current();
  using S = engine::FrameStage;
  // Lower numbers run first, and hooks added without a number fall between -1000 and 100. Those
  // two share an order, so "world" stays ahead of "world 2" by registration.
  loop.AddHook(
      S::Render, [&] { log.push_back("present"); }, 1000);
  loop.AddHook(
      S::Render, [&] { log.push_back("canvases"); }, 100);
  loop.AddHook(S::Render, [&] { log.push_back("world"); });
  loop.AddHook(
      S::Render, [&] { log.push_back("clear"); }, -1000);
  loop.AddHook(S::Render, [&] { log.push_back("world 2"); });
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "world", "world 2", "canvases", "present"}));
}

TEST(TestWorld, StepForAndStepUntilCountFrames) {
  TestWorld world;
  // One second in steps of 0.25 makes 4 frames.
  world.StepFor(1.0, 0.25);
  EXPECT_EQ(world.time().frameCount(), 4);
  EXPECT_TRUE(world.StepUntil([&] { return world.time().frameCount() == 10; }));
  // A condition that never holds uses up its limit of 5 frames and returns false, taking the count
  // from 10 to 15.
  EXPECT_FALSE(world.StepUntil([] { return false; }, 5));
  EXPECT_EQ(world.time().frameCount(), 15);
}

}  // namespace
