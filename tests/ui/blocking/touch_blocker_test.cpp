/*
 * Steps a simulated world frame by frame and checks when touches are caught, when the loading
 * animation shows and hides, and when timed blocks end. Block and Release are static and work on
 * two shared locks, one plain and one that also leads to the animation, so the tests act through
 * them and then inspect the blocker instance. Test doubles write the time of each event into
 * vectors, which are compared as times since the blocker started. The timed blocks need a host
 * registered with GameClock before they are called.
 */
#include "ui/blocking/touch_blocker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/app/game_clock.h"
#include "engine/scene/scene.h"
#include "engine/testing/test_world.h"
#include "ui/blocking/block_touch_service.h"
#include "ui/navigation/bottom_bar.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::TestWorld;
using qylvane::TouchBlocker;

struct RecordingAnimation : qylvane::LoadingAnimationView {
  std::vector<double>* shows;
  std::vector<double>* hides;
  RecordingAnimation(std::vector<double>* s, std::vector<double>* h) : shows(s), hides(h) {}
  void Show() override { shows->push_back(engine::Time::Current().time()); }
  void Hide() override { hides->push_back(engine::Time::Current().time()); }
};

// Notes the times at which its object is switched on: a circle's animation restarts then.
struct Pulse : engine::Behaviour {
  // Null until AddBlocker sets it after AddComponent returns, so an OnEnable that runs during
  // AddComponent records nothing.
  std::vector<double>* restarts = nullptr;
  void OnEnable() override {
    if (restarts) restarts->push_back(engine::Time::Current().time());
  }
};

// A started blocker with a 0.5 s animation delay, in frames of 0.125 s; times are relative to `t0`.
struct BlockerWorld {
  // 0.125 is a power of two, so frame times and their differences are exact in a double and the
  // tests can compare them for equality.
  TestWorld world{0.125};
  TouchBlocker* blocker = nullptr;
  Ref<GameObject> catcher;
  std::vector<double> shows, hides, circle1, circle2;
  double t0 = 0;

  BlockerWorld() {
    blocker = &AddBlocker();
    world.Step();
    t0 = world.time().time();
  }
  TouchBlocker& AddBlocker() {
    GameObject& root = world.Create("touch blocker");
    auto& b = root.AddComponent<TouchBlocker>();
    b.loadingAnimDelay = 0.5;
    b.loadingAnimation = std::make_shared<RecordingAnimation>(&shows, &hides);
    // A second call points `catcher` at the new object while `blocker` still names the first, so
    // CatcherOn suits only worlds with one blocker.
    catcher = world.Create("catcher", &root);
    b.blocker = catcher;
    for (auto* restarts : {&circle1, &circle2}) {
      GameObject& circle = world.Create("circle", &root);
      circle.AddComponent<Pulse>().restarts = restarts;
      (restarts == &circle1 ? b.circle1 : b.circle2) = circle;
    }
    return b;
  }
  double Now() { return world.time().time() - t0; }
  std::vector<double> Since(const std::vector<double>& times) {
    std::vector<double> out;
    for (double t : times)
      if (t > t0) out.push_back(t - t0);
    return out;
  }
  bool CatcherOn() { return blocker->blocksInput() && catcher->activeSelf(); }
};

TEST(TouchBlocker, ALongAnimatedWaitShowsTheAnimationAfterTheDelayAndThreeFrames) {
  BlockerWorld b;
  TouchBlocker::Block(true);
  EXPECT_TRUE(b.CatcherOn());
  EXPECT_TRUE(TouchBlocker::Blocked());

  b.world.StepFrames(3);  // 0.375 s
  EXPECT_FALSE(b.blocker->animShown());
  b.world.Step();  // 0.5 s: the delay is over
  EXPECT_TRUE(b.blocker->animShown());
  b.world.StepFrames(2);
  EXPECT_FALSE(b.blocker->loadingAnimationVisible());
  b.world.Step();  // the third debounce frame
  EXPECT_TRUE(b.blocker->loadingAnimationVisible());
  EXPECT_EQ(b.Since(b.shows), (std::vector<double>{0.875}));

  b.world.StepFrames(21);  // to 3.5 s
  // Each circle restarts every 1.3 s on average, circle 2 a quarter second after circle 1.
  EXPECT_EQ(b.Since(b.circle1), (std::vector<double>{0.875, 2.125, 3.375}));
  // Restarts fall on frames, so the 1.3 s period appears as whole frames: circle 1 has gaps of
  // 1.25 s (10 frames), circle 2 one of 1.375 s (11 frames).
  EXPECT_EQ(b.Since(b.circle2), (std::vector<double>{1.0, 2.375}));

  // Input comes back at once, but the visible animation goes through the debounce again: released
  // at 3.5 s, it hides three frames later, at 3.5 + 3 × 0.125 = 3.875 s.
  TouchBlocker::Release(true);
  EXPECT_FALSE(b.CatcherOn());
  EXPECT_FALSE(b.blocker->animShown());
  b.world.StepFrames(2);
  EXPECT_TRUE(b.blocker->loadingAnimationVisible());
  EXPECT_TRUE(b.hides.empty());
  b.world.Step();
  EXPECT_FALSE(b.blocker->loadingAnimationVisible());
  EXPECT_EQ(b.Since(b.hides), (std::vector<double>{3.875}));
  b.world.StepFrames(20);
  EXPECT_EQ(b.Since(b.circle2), (std::vector<double>{1.0, 2.375}));
  EXPECT_EQ(b.shows.size(), 1u);
}

TEST(TouchBlocker, AWaitThatEndsBeforeTheAnimationIsStableShowsTheCatcherOnly) {
  struct Case {
    int framesHeld;
    bool shown;
  };
  // Four frames use up the 0.5 s delay and three more the debounce, so 7 is the first length that
  // shows anything. At 4, 5 and 6 the animation was already requested, but the release came after
  // 0, 1 and 2 debounce frames.
  for (Case c : {Case{2, false}, {4, false}, {5, false}, {6, false}, {7, true}}) {
    SCOPED_TRACE(c.framesHeld);
    BlockerWorld b;
    TouchBlocker::Block(true);
    b.world.StepFrames(c.framesHeld);
    EXPECT_TRUE(b.CatcherOn());
    TouchBlocker::Release(true);
    EXPECT_FALSE(b.CatcherOn());
    b.world.StepFrames(10);
    EXPECT_EQ(b.shows.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(b.hides.size(), c.shown ? 1u : 0u);
  }
}

TEST(TouchBlocker, TakingTheAnimatedLockAgainRestartsTheDelay) {
  BlockerWorld b;
  TouchBlocker::Block(true);
  b.world.StepFrames(2);
  // The count drops to zero here, so the next Block is a first lock again and starts a new delay:
  // 0.25 + 0.5 = 0.75 s.
  TouchBlocker::Release(true);
  TouchBlocker::Block(true);  // at 0.25 s
  b.world.StepFrames(3);      // 0.625 s: the first delay would have ended at 0.5 s
  EXPECT_FALSE(b.blocker->animShown());
  b.world.Step();  // 0.75 s
  EXPECT_TRUE(b.blocker->animShown());
}

TEST(TouchBlocker, TheCatcherStaysUntilTheLastHolderOfEitherLockReleases) {
  BlockerWorld b;
  TouchBlocker::Block(false);
  TouchBlocker::Block(false);
  TouchBlocker::Release(false);
  EXPECT_TRUE(b.CatcherOn());
  TouchBlocker::Block(true);
  // Emptying the animated lock must not switch the catcher off while the normal lock still has a
  // count of 1.
  TouchBlocker::Release(true);
  EXPECT_TRUE(b.CatcherOn());
  TouchBlocker::Release(false);
  EXPECT_FALSE(b.CatcherOn());
  EXPECT_FALSE(TouchBlocker::Blocked());

  // Logout frees both, whatever the counts.
  TouchBlocker::Block(false);
  TouchBlocker::Block(true);
  TouchBlocker::Block(true);
  TouchBlocker::ReleaseAll(false);
  EXPECT_TRUE(b.CatcherOn());
  TouchBlocker::ReleaseAll(true);
  EXPECT_FALSE(b.CatcherOn());
  EXPECT_EQ(TouchBlocker::animLock().count(), 0);
}

TEST(TouchBlocker, ASurplusReleaseNeverFreesAnotherHoldersCount) {
  BlockerWorld b;
  const int request = 0;  // two callers, named by addresses of their own
  const int screen = 0;
  TouchBlocker::Block(true, &request);
  TouchBlocker::Block(false, &screen);
  TouchBlocker::Release(false, &screen);
  TouchBlocker::Release(false, &screen);  // once too often
  TouchBlocker::Release(true, &screen);   // never took the animated lock
  TouchBlocker::Release(true);            // nor did the anonymous holder
  EXPECT_TRUE(b.CatcherOn()) << "the request's wait still holds";
  EXPECT_EQ(TouchBlocker::animLock().count(), 1);
  EXPECT_TRUE(b.world.log().Contains(engine::LogLevel::Warning,
                                     "TouchBlocker.Release without a matching Block (normal lock): ignored"));
  // Three releases were surplus, one on the normal lock and two on the animated one, yet just the
  // first is reported.
  EXPECT_EQ(b.world.log().Count(engine::LogLevel::Warning), 1u) << "logged once";
  TouchBlocker::Release(true, &request);
  EXPECT_FALSE(b.CatcherOn());

  // After a logout's release of everything, an old holder's late release is a surplus too.
  TouchBlocker::Block(false, &request);
  TouchBlocker::ReleaseAll(false);
  TouchBlocker::Block(false, &screen);
  // ReleaseAll dropped this holder's count, so its release must leave alone the count of 1 that
  // `screen` took.
  TouchBlocker::Release(false, &request);
  EXPECT_TRUE(b.CatcherOn());
}

TEST(TouchBlocker, LocksTakenBeforeTheFirstBlockerStartsAreSafeAndShownWhenItStarts) {
  TestWorld world{0.125};
  EXPECT_FALSE(TouchBlocker::Blocked());
  TouchBlocker::Block(false);
  TouchBlocker::Block(true);
  EXPECT_TRUE(TouchBlocker::Blocked());
  EXPECT_EQ(TouchBlocker::normalLock().name(), "TN");
  EXPECT_EQ(TouchBlocker::animLock().name(), "TA");

  GameObject& root = world.Create("touch blocker");
  auto& blocker = root.AddComponent<TouchBlocker>();
  blocker.loadingAnimDelay = 0.5;
  // No catcher, circles or animation are assigned here, so the blocker has to start without them
  // and pick up both held locks as it starts.
  world.Step();
  EXPECT_TRUE(blocker.blocksInput());
  world.StepFrames(4);
  EXPECT_TRUE(blocker.animShown());
  TouchBlocker::Release(true);
  EXPECT_TRUE(blocker.blocksInput());
  TouchBlocker::Release(false);
  EXPECT_FALSE(blocker.blocksInput());
}

TEST(TouchBlocker, ASecondBlockerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
  BlockerWorld b;
  // Held as a Ref because the second blocker's component is gone after the step; the Ref then
  // tests false.
  Ref<GameObject> second = b.AddBlocker().gameObject();
  b.world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(b.blocker->gameObject().sceneHandle(), engine::Scene::kKeptHandle);
  TouchBlocker::Block(false);
  EXPECT_TRUE(b.blocker->blocksInput());
}

// The timed block counts on the app root.
struct TimedBlockWorld {
  TestWorld world{0.125};
  TimedBlockWorld() {
    GameObject& root = world.Create("app root");
    qylvane::GameClock::Current().SetHost(&root.AddComponent<engine::Behaviour>());
    world.Step();
  }
};

TEST(BlockTouchService, BlocksTouchesAndTheBackKeyForTheGivenGameTime) {
  TimedBlockWorld w;
  qylvane::BlockTouchService::Block(0.5);
  // 0.5 s is four frames: both locks hold through the third and open on the fourth.
  w.world.StepFrames(3);
  EXPECT_TRUE(TouchBlocker::Blocked());
  EXPECT_TRUE(qylvane::BottomBar::BackLock().Locked());
  w.world.Step();
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());

  GameObject& service = w.world.Create("service");
  service.AddComponent<qylvane::BlockTouchService>().BlockBack(0.25);
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_TRUE(qylvane::BottomBar::BackLock().Locked());
  w.world.StepFrames(2);
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());
}

TEST(BlockTouchService, TakesNothingWithoutAnAppRootToCountOn) {
  TestWorld world;
  // With nothing to count the time, a lock taken here would have no one to release it, so neither
  // is taken.
  qylvane::BlockTouchService::Block(0.5);
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Timed block refused: no active app root to count it on"));
}

}  // namespace
