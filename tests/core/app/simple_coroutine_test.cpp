/*
 * Checks helpers that run an action after a delay, on the next frame, when a condition holds,
 * repeatedly, or after another routine or a callback task has ended. Fixture supplies a world with
 * 1/8 s frames, a host behaviour that owns the started routines and a counter of actions run. The
 * tests start a helper on the host, step a known number of frames and compare the counter. That
 * fixes both the frame in which an action runs and whether it may run inside the call itself.
 */
#include "core/app/simple_coroutine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/app/frame_control.h"
#include "core/app/game_clock.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using qylvane::GameClock;
using qylvane::SimpleCoroutine;

struct Host : engine::Behaviour {};

// A world with a host and a counter of action runs; frames of 1/8 s.
struct Fixture {
  TestWorld world{0.125};
  Host& host = world.Create("host").AddComponent<Host>();
  int runs = 0;
  // The action keeps a pointer to this fixture, so it must not run after the fixture is gone.
  SimpleCoroutine::Action Count() {
    return [this] { ++runs; };
  }
};

// NaN fails every ordered comparison, so the condition for running at once has to be "not above
// zero"; "at or below zero" would let NaN start a wait.
TEST(SimpleDelay, ADelayThatIsNotAboveZeroRunsInsideTheCall) {
  for (float seconds : {0.0f, -1.0f, std::nanf("")}) {
    Fixture f;
    auto handle = SimpleCoroutine::SimpleDelay(f.host, seconds, f.Count());
    EXPECT_EQ(f.runs, 1) << seconds;
    EXPECT_FALSE(handle.IsRunning());
  }
}

TEST(SimpleDelay, WithAGameClockOfATenthTheActionRunsInTheThirdFrameAfterTheStart) {
  Fixture f;
  // With the engine's 0.125 s frames the delay would be over after two frames, so the zero below
  // shows that the game clock is counted. The third frame takes the remaining 0.05 below zero.
  GameClock::Current().SetDeltaTime(0.1f);
  SimpleCoroutine::SimpleDelay(f.host, 0.25f, f.Count());
  f.world.StepFrames(2);  // 0.15 then 0.05 remain
  EXPECT_EQ(f.runs, 0);
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
  f.world.StepFrames(3);
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleDelay, EveryFrameCountsTheGameClocksDeltaOfThatFrame) {
  Fixture f;
  GameClock::Current().SetDeltaTime(0.1f);
  SimpleCoroutine::SimpleDelay(f.host, 0.25f, f.Count());
  f.world.Step();  // 0.15 remain
  // The second frame subtracts 1.0 from 0.15 and ends the delay; a delta remembered from the start
  // would leave 0.05.
  GameClock::Current().SetDeltaTime(1.0f);
  EXPECT_EQ(f.runs, 0);
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleDelay, WithoutAFrameClockTheDelayCountsTheEnginesGameTime) {
  Fixture f;
  // At half speed a frame counts 0.0625 s, so the fourth reaches 0.25 exactly. Unscaled time would
  // end the delay after two frames.
  f.world.time().SetTimeScale(0.5);
  SimpleCoroutine::SimpleDelay(f.host, 0.25f, f.Count());
  f.world.StepFrames(3);  // 0.1875 s of game time
  EXPECT_EQ(f.runs, 0);
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleDelay, WithAFrameClockTheDelayCountsItsDelta) {
  Fixture f;
  f.world.time().SetDisplayRefreshRate({64, 1});
  f.world.Create("frame clock").AddComponent<qylvane::FrameControl>();
  f.world.Step();
  // The engine's frames last 1/8 s, the frame clock hands out 1/64 s: four frames for 1/16 s.
  SimpleCoroutine::SimpleDelay(f.host, 1.0f / 16, f.Count());
  // Three frames make 3/64 s; counting the engine's 1/8 s would have ended the delay in the first.
  f.world.StepFrames(3);
  EXPECT_EQ(f.runs, 0);
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleDelay, AStoppedOrOrphanedDelayNeverRunsItsAction) {
  for (bool destroyHost : {false, true}) {
    Fixture f;
    auto handle = SimpleCoroutine::SimpleDelay(f.host, 0.25f, f.Count());
    f.world.Step();
    if (destroyHost)
      engine::Destroy(&f.host.gameObject());
    else
      f.host.StopRoutine(handle);
    // The delay needed two frames and has had one, so five more would show an action that was
    // still pending.
    f.world.StepFrames(5);
    EXPECT_EQ(f.runs, 0) << destroyHost;
  }
}

TEST(SimpleYield, TheActionRunsOnTheNextFrameNeverInsideTheCall) {
  Fixture f;
  SimpleCoroutine::SimpleYield(f.host, f.Count());
  EXPECT_EQ(f.runs, 0);
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleWaitUntil, RunsAtOnceWhenAlreadyTrueElseInTheFrameThePredicateHolds) {
  Fixture f;
  SimpleCoroutine::SimpleWaitUntil(
      f.host, [] { return true; }, f.Count());
  EXPECT_EQ(f.runs, 1);

  bool ready = false;
  SimpleCoroutine::SimpleWaitUntil(
      f.host, [&] { return ready; }, f.Count());
  f.world.StepFrames(3);
  EXPECT_EQ(f.runs, 1);
  ready = true;
  f.world.Step();
  EXPECT_EQ(f.runs, 2);

  SimpleCoroutine::SimpleWaitUntil(
      f.host, [] { return false; }, f.Count());
  f.world.StepFrames(10);
  EXPECT_EQ(f.runs, 2);
}

TEST(SimpleWaitUntil, APredicateThatOwnsItsStateIsReleasedOnce) {
  Fixture f;
  auto ready = std::make_shared<bool>(false);
  SimpleCoroutine::SimpleWaitUntil(
      f.host, [ready] { return *ready; }, f.Count());
  *ready = true;
  f.world.Step();
  EXPECT_EQ(f.runs, 1);
  // Only the test's own pointer is left: the finished routine has let go of its copies of the
  // predicate.
  EXPECT_EQ(ready.use_count(), 1);
}

TEST(SimpleLoop, WithoutADelayRunsNowAndThenEveryFrame) {
  Fixture f;
  SimpleCoroutine::SimpleLoop(f.host, f.Count(), 0);
  EXPECT_EQ(f.runs, 1);
  f.world.StepFrames(4);
  EXPECT_EQ(f.runs, 5);
}

TEST(SimpleLoop, WithTwoSecondsRunsNowAndEveryTwoSecondsOfGameTime) {
  Fixture f;
  GameClock::Current().SetDeltaTime(10.0f);  // loops never count the game clock
  auto handle = SimpleCoroutine::SimpleLoop(f.host, f.Count(), 2);
  f.world.StepFor(1.875);
  EXPECT_EQ(f.runs, 1);
  f.world.Step();
  EXPECT_EQ(f.runs, 2);
  f.world.StepFor(2);
  EXPECT_EQ(f.runs, 3);
  f.host.StopRoutine(handle);
  f.world.StepFor(4);
  EXPECT_EQ(f.runs, 3);
}

TEST(SimpleLoop, AnExceptionFromTheActionEndsTheLoop) {
  Fixture f;
  auto handle = SimpleCoroutine::SimpleLoop(
      f.host,
      [&] {
        if (++f.runs == 2) throw std::runtime_error("boom");
      },
      0);
  // The first run happens inside the call and the second, which throws, in the first frame; the
  // other four must add nothing.
  f.world.StepFrames(5);
  EXPECT_EQ(f.runs, 2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(f.world.log().ContainsSubstring("boom"));
}

// Counts three steps: one at the start and one after each of its two frame waits. The variable
// behind `steps` must outlive the routine, which keeps only the pointer.
engine::Routine TwoFrames(int* steps) {
  ++*steps;
  co_await engine::NextFrame();
  ++*steps;
  co_await engine::NextFrame();
  ++*steps;
}

TEST(SimpleWait, RunsAnUnstartedRoutineNestedThenTheAction) {
  Fixture f;
  int steps = 0;
  SimpleCoroutine::SimpleWait(f.host, TwoFrames(&steps), [&] { f.runs = steps; });
  EXPECT_EQ(steps, 1);
  f.world.StepFrames(2);
  EXPECT_EQ(f.runs, 3);  // the action saw the routine's last step
}

TEST(SimpleWait, WaitsForAStartedRoutineByItsHandle) {
  Fixture f;
  int steps = 0;
  auto started = f.host.StartRoutine(TwoFrames(&steps), "two frames");
  SimpleCoroutine::SimpleWait(f.host, started, f.Count());
  f.world.Step();
  EXPECT_EQ(f.runs, 0);
  // The routine ends in the second frame overall; the extra frame leaves its waiter time to
  // notice.
  f.world.StepFrames(2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(f.runs, 1);
}

TEST(SimpleCombine, EndsOnceTheLastOfItsRoutinesHasEnded) {
  Fixture f;
  EXPECT_FALSE(SimpleCoroutine::SimpleCombine(f.host, {}).IsRunning());

  int shortRuns = 0, longRuns = 0;
  auto shortDelay = SimpleCoroutine::SimpleDelay(f.host, 0.25f, [&] { ++shortRuns; });
  auto longDelay = SimpleCoroutine::SimpleDelay(f.host, 0.5f, [&] { ++longRuns; });
  // The short delay takes two frames and the long one four. After three frames only the short one
  // is over, so the combined routine must still run.
  auto combined = SimpleCoroutine::SimpleCombine(f.host, {longDelay, shortDelay});
  SimpleCoroutine::SimpleWait(f.host, combined, f.Count());
  f.world.StepFrames(3);
  EXPECT_EQ(shortRuns, 1);
  EXPECT_TRUE(combined.IsRunning());
  f.world.StepFrames(2);
  EXPECT_EQ(longRuns, 1);
  f.world.Step();
  EXPECT_FALSE(combined.IsRunning());
  EXPECT_EQ(f.runs, 1);
}

// Takes the task by value: the coroutine's frame then owns it across the wait, where a reference
// could outlive its temporary.
engine::Routine AwaitTask(SimpleCoroutine::TaskWithCallback task, int* after) {
  co_await SimpleCoroutine::WaitForCompletion(std::move(task));
  ++*after;
}

// The same, with `alive` kept in its frame, so that a test sees when the frame is destroyed.
engine::Routine AwaitTaskHolding(std::shared_ptr<int> alive, SimpleCoroutine::TaskWithCallback task, int* after) {
  co_await SimpleCoroutine::WaitForCompletion(std::move(task));
  ++*after;
}

TEST(WaitForCompletion, EndsWhenTheTaskCallsBackAtOnceOrLater) {
  Fixture f;
  SimpleCoroutine::SimpleWait(f.host, AwaitTask([](std::function<void()> done) { done(); }, &f.runs), [] {});
  EXPECT_EQ(f.runs, 1);  // called back inside the call: no frame waited

  std::function<void()> later;
  int afterLater = 0;
  f.host.StartRoutine(AwaitTask([&](std::function<void()> done) { later = done; }, &afterLater), "later");
  f.world.StepFrames(3);
  EXPECT_EQ(afterLater, 0);
  later();
  later();  // a second call does no harm
  f.world.Step();
  EXPECT_EQ(afterLater, 1);
}

TEST(WaitForCompletion, ATaskThatThrowsIsLoggedAndCountsAsCompleted) {
  Fixture f;
  // This task never calls back, so the failure itself has to end the wait.
  f.host.StartRoutine(AwaitTask([](std::function<void()>) { throw std::runtime_error("no radio"); }, &f.runs), "task");
  EXPECT_EQ(f.runs, 1);
  EXPECT_TRUE(f.world.log().ContainsSubstring("no radio"));
  EXPECT_EQ(f.world.log().Count(engine::LogLevel::Error), 1u);
}

TEST(WaitForCompletion, ACallbackAfterTheWaiterIsGoneIsHarmless) {
  std::function<void()> later;
  int after = 0;
  auto frameAlive = std::make_shared<int>(0);
  // A weak pointer does not keep the value alive, so it expires as soon as the routine's frame,
  // its sole owner after the move below, is destroyed.
  std::weak_ptr<int> frameWatch = frameAlive;
  {
    Fixture f;
    auto keepForLater = [&](std::function<void()> done) { later = done; };
    f.host.StartRoutine(AwaitTaskHolding(std::move(frameAlive), keepForLater, &after), "task");
    f.world.StepFrames(2);
    EXPECT_FALSE(frameWatch.expired()) << "the waiter still waits";
  }
  EXPECT_TRUE(frameWatch.expired()) << "the world's end destroyed the waiting routine";
  ASSERT_TRUE(later);
  later();
  EXPECT_EQ(after, 0) << "a late callback resumes nothing";

  // Nor does it reach a world made afterwards.
  Fixture next;
  later();
  next.world.StepFrames(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(next.world.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
