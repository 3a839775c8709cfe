/*
 * Tests when coroutine routines resume, what ends them and what they can wait for. A routine
 * belongs to a host behaviour: StartRoutine runs it up to its first real wait, and stepping the
 * TestWorld resumes it from there. The small routines at the top write the frame number they
 * resumed in, or hold a Guard whose flag shows that their coroutine frame was destroyed. Two
 * tables drive the timing and ending suites; the single tests cover refusal, exceptions, stopping
 * from within, awaited operations and the end of the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/async_progress.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::Routine;
using engine::RoutineHandle;
using engine::testing::TestWorld;

// Adds nothing of its own; it is there because routines are started on a behaviour.
struct Host : engine::Behaviour {};

int64_t Frame() { return engine::Time::Current().frameCount(); }

// Releases its flag when the routine's frame is destroyed, as a lock guard would.
struct Guard {
  explicit Guard(bool* released) : released_(released) {}
  ~Guard() { *released_ = true; }
  bool* released_;
};

Routine AfterSeconds(double s, int64_t* at) {
  co_await engine::WaitSeconds(s);
  *at = Frame();
}
Routine AfterRealSeconds(double s, int64_t* at) {
  co_await engine::WaitRealSeconds(s);
  *at = Frame();
}
Routine AfterNextFrame(int64_t* at) {
  co_await engine::NextFrame();
  *at = Frame();
}
// The predicate is taken by value, so it lives in the coroutine frame for as long as the wait
// lasts.
Routine AfterPredicate(std::function<bool()> p, int64_t* at) {
  co_await engine::WaitUntil(std::move(p));
  *at = Frame();
}
// With zero frames the loop body never runs, so the routine finishes without suspending.
Routine Child(int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
}
Routine AfterChild(int frames, int64_t* at) {
  co_await Child(frames);
  *at = Frame();
}
// The loop has no exit, so the flag can only be set by destroying the suspended coroutine.
Routine HoldForever(bool* released) {
  Guard guard(released);
  for (;;) co_await engine::NextFrame();
}
// The outer routine stays suspended on the inner one, so ending it has to destroy both frames and
// set both flags.
Routine NestedHold(bool* outer, bool* inner) {
  Guard guard(outer);
  co_await HoldForever(inner);
}

struct TimingCase {
  const char* name;
  double dt;
  double timeScale;
  std::function<Routine(int64_t*)> make;
  int64_t resumedInFrame;  // 0 = inside the start call
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

// At scale 0.5 a frame of 0.125 s advances scaled time by 0.0625 s, so half a second takes 8
// frames; in real time it takes 4. Waiting zero seconds still costs a frame, whereas a true
// predicate or a child that never waits lets the routine go on inside the start call, in frame 0.
const TimingCase kTiming[] = {
    {"HalfASecondAtTenthSecondFramesResumesInTheFifthFrame", 0.1, 1, [](int64_t* at) { return AfterSeconds(0.5, at); },
     5},
    {"ScaledWaitStretchesWithTheTimeScale", 0.125, 0.5, [](int64_t* at) { return AfterSeconds(0.5, at); }, 8},
    {"RealWaitIgnoresTheTimeScale", 0.125, 0.5, [](int64_t* at) { return AfterRealSeconds(0.5, at); }, 4},
    {"ZeroSecondsStillWaitsAFrame", 0.1, 1, [](int64_t* at) { return AfterSeconds(0, at); }, 1},
    {"NextFrameResumesInTheNextFrame", 0.1, 1, [](int64_t* at) { return AfterNextFrame(at); }, 1},
    {"APredicateAlreadyTrueCostsNoFrame", 0.1, 1, [](int64_t* at) { return AfterPredicate([] { return true; }, at); },
     0},
    {"APredicateIsTestedOncePerFrame", 0.1, 1,
     [](int64_t* at) { return AfterPredicate([] { return Frame() >= 3; }, at); }, 3},
    {"ANestedRoutineReturnsInTheFrameItEnds", 0.1, 1, [](int64_t* at) { return AfterChild(2, at); }, 2},
    {"ANestedRoutineWithoutWaitsCostsNoFrame", 0.1, 1, [](int64_t* at) { return AfterChild(0, at); }, 0},
};

class RoutineTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, ResumesInTheExpectedFrame) {
  const TimingCase& c = GetParam();
  TestWorld world(c.dt);
  // Set before the routine starts, so the whole wait runs under this scale.
  world.time().SetTimeScale(c.timeScale);
  auto& host = world.Create("host").AddComponent<Host>();
  // Zero is a valid result for a routine that finishes inside the start call, so "not resumed yet"
  // needs a negative value.
  int64_t at = -1;
  host.StartRoutine(c.make(&at), "timed");
  // The cap of 20 frames turns a routine that never resumes into a failure instead of an endless
  // loop.
  ASSERT_TRUE(world.StepUntil([&] { return at >= 0; }, 20));
  EXPECT_EQ(at, c.resumedInFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineTiming, ::testing::ValuesIn(kTiming),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, TheFirstStepRunsInsideTheStartCall) {
  TestWorld world;
  auto& host = world.Create("host").AddComponent<Host>();
  bool released = false;
  RoutineHandle h = host.StartRoutine(HoldForever(&released), "hold");
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(h.name(), "hold");
  EXPECT_EQ(engine::World::Current().routines().RunningCount(host), 1u);
}

TEST(Routines, StoppingByNameStopsEveryRoutineOfThatName) {
  TestWorld world;
  auto& host = world.Create("host").AddComponent<Host>();
  bool a1 = false, a2 = false, b = false;
  auto h1 = host.StartRoutine(HoldForever(&a1), "a");
  auto h2 = host.StartRoutine(HoldForever(&a2), "a");
  auto h3 = host.StartRoutine(HoldForever(&b), "b");
  // No frame is stepped after this, so the guards must have run before the call returned.
  host.StopRoutine("a");
  EXPECT_FALSE(h1.IsRunning());
  EXPECT_FALSE(h2.IsRunning());
  EXPECT_TRUE(h3.IsRunning());
  EXPECT_TRUE(a1 && a2);
  EXPECT_FALSE(b);
}

// How a routine's host goes away, and whether the routine (and its guards) end with it.
struct EndCase {
  const char* name;
  std::function<void(Host&, const RoutineHandle&)> act;
  // True if the routine must be over, with its guards run, by the time act returns.
  bool ends;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// A routine depends on its object being active, not on its component being enabled, so the last
// row is the only one that leaves it running.
const EndCase kEnds[] = {
    {"DeactivatingTheObject", [](Host& h, const RoutineHandle&) { h.gameObject().SetActive(false); }, true},
    {"DeactivatingAParent", [](Host& h, const RoutineHandle&) { h.gameObject().parent()->SetActive(false); }, true},
    {"DestroyingTheObject", [](Host& h, const RoutineHandle&) { engine::Destroy(&h.gameObject()); }, true},
    {"DestroyingAParent", [](Host& h, const RoutineHandle&) { engine::Destroy(h.gameObject().parent()); }, true},
    {"DestroyingTheComponent", [](Host& h, const RoutineHandle&) { engine::Destroy(&h); }, true},
    {"StoppingAll", [](Host& h, const RoutineHandle&) { h.StopAllRoutines(); }, true},
    {"StoppingByHandle", [](Host& h, const RoutineHandle& r) { h.StopRoutine(r); }, true},
    {"DisablingTheComponentOnly", [](Host& h, const RoutineHandle&) { h.SetEnabled(false); }, false},
};

class RoutineEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEnd, EndsWithItsHostAndRunsItsGuards) {
  TestWorld world;
  auto& parent = world.Create("parent");
  auto& host = world.Create("host", &parent).AddComponent<Host>();
  bool outer = false, inner = false;
  RoutineHandle h = host.StartRoutine(NestedHold(&outer, &inner), "held");
  // Lets a frame pass first, so that the act hits a routine already waiting inside its nested
  // child.
  world.Step();
  GetParam().act(host, h);
  // Some acts destroy the host, so from here on only local flags and the handle are read.
  EXPECT_EQ(outer, GetParam().ends);
  EXPECT_EQ(inner, GetParam().ends);
  EXPECT_EQ(h.IsRunning(), !GetParam().ends);
  // Later frames must not try to resume a coroutine that has been destroyed.
  world.StepFrames(2);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, StartingOnAnInactiveHostIsRefusedAndLogged) {
  TestWorld world;
  // The last argument creates the object inactive.
  auto& host = world.Create("sleeper", nullptr, false).AddComponent<Host>();
  int64_t at = -1;
  // This predicate would let the body finish inside the start call, so an untouched -1 proves that
  // it never began.
  RoutineHandle h = host.StartRoutine(AfterPredicate([] { return true; }, &at), "wake");
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(at, -1);
  EXPECT_TRUE(
      world.log().Contains(engine::LogLevel::Error, "Routine 'wake' not started: object 'sleeper' is inactive"));
}

Routine ThrowsAfterAFrame(bool* released) {
  Guard guard(released);
  // Waiting first moves the throw out of StartRoutine and into the routine step of a later frame.
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

TEST(Routines, AnExceptionEndsOnlyThatRoutine) {
  TestWorld world;
  auto& host = world.Create("host").AddComponent<Host>();
  bool badReleased = false, goodReleased = false;
  auto bad = host.StartRoutine(ThrowsAfterAFrame(&badReleased), "bad");
  auto good = host.StartRoutine(HoldForever(&goodReleased), "good");
  // The bad routine throws in the first frame; the second shows that the good one is still being
  // served.
  world.StepFrames(2);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(badReleased);
  EXPECT_TRUE(good.IsRunning());
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Exception in routine 'bad': boom"));
}

struct SelfStopper : engine::Behaviour {
  bool released = false;
  int stepsAfterStop = 0;
  Routine StopsItself() {
    Guard guard(&released);
    co_await engine::NextFrame();
    // The name must match the one given to StartRoutine. A coroutine cannot be destroyed while it
    // is executing, so this call returns and the code runs on to the next co_await.
    StopRoutine("self");
    ++stepsAfterStop;
    // A true predicate normally continues without suspending, so this wait has to notice the stop
    // by itself. The count therefore ends at 1, not 2.
    co_await engine::WaitUntil([] { return true; });  // must not carry on past a stop
    ++stepsAfterStop;
  }
  Routine DestroysItsHost() {
    Guard guard(&released);
    co_await engine::NextFrame();
    // The host is destroyed while one of its own member coroutines is running; the wait that
    // follows is where it must end.
    engine::Destroy(&gameObject());
    co_await engine::NextFrame();
    ++stepsAfterStop;
  }
};

TEST(Routines, ARoutineMayStopItselfOrDestroyItsHostMidStep) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroys its host" : "stops itself");
    TestWorld world;
    auto& host = world.Create("host").AddComponent<SelfStopper>();
    // The flag and the counter are members of the host, so they are read only when it survives. In
    // the other case the ref reading null is the evidence.
    engine::Ref<SelfStopper> ref = host;
    bool* released = &host.released;
    int* steps = &host.stepsAfterStop;
    host.StartRoutine(destroy ? host.DestroysItsHost() : host.StopsItself(), "self");
    world.Step();
    if (!destroy) {
      EXPECT_TRUE(*released);
      EXPECT_EQ(*steps, 1);
    } else {
      EXPECT_FALSE(ref);
    }
    world.StepFrames(2);
  }
}

struct FakeLoad : engine::AsyncProgress {
  // Gives the test a public way to complete the operation at a moment it picks.
  void Finish() { Complete(); }
};

// Holding the shared_ptr by value keeps the operation alive while the routine waits on it.
Routine AwaitsLoad(std::shared_ptr<FakeLoad> load, int64_t* at) {
  co_await load;
  *at = Frame();
}

Routine AwaitsHandle(RoutineHandle other, int64_t* at) {
  co_await other;
  *at = Frame();
}

TEST(Routines, AwaitingAnOperationOrAnotherRoutineWaitsForItsEnd) {
  TestWorld world;
  auto& host = world.Create("host").AddComponent<Host>();
  auto load = std::make_shared<FakeLoad>();
  int64_t loadAt = -1, childAt = -1, otherAt = -1;
  host.StartRoutine(AwaitsLoad(load, &loadAt));
  auto other = host.StartRoutine(AfterNextFrame(&childAt));
  // Started after the routine it waits for, so within a step that one runs first and the waiter
  // can resume in the same frame, 1.
  host.StartRoutine(AwaitsHandle(other, &otherAt));
  world.StepFrames(2);
  EXPECT_EQ(loadAt, -1);
  EXPECT_EQ(childAt, 1);
  EXPECT_EQ(otherAt, 1) << "the other routine ended earlier in the same routine step";
  // Completed between frames 2 and 3, so the waiting routine resumes in frame 3.
  load->Finish();
  world.Step();
  EXPECT_EQ(loadAt, 3);
}

Routine AtEndOfFrame(std::vector<std::string>* log) {
  co_await engine::EndOfFrame();
  log->push_back("end of frame");
}

struct LateLogger : engine::Behaviour {
  std::vector<std::string>* log = nullptr;
  void LateUpdate() override { log->push_back("LateUpdate"); }
};

TEST(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  std::vector<std::string> log;
  TestWorld world;
  auto& host = world.Create("host").AddComponent<LateLogger>();
  // LateUpdate dereferences this pointer, so it must be set before the first step.
  host.log = &log;
  world.Step();
  // Drops the entry from the warm-up frame, leaving just the frame in which the routine resumes.
  log.clear();
  host.StartRoutine(AtEndOfFrame(&log));
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"LateUpdate", "end of frame"}));
}

}  // namespace
