/*
 * Checks that an InputLock gives back each count it took exactly once, however its holder ends.
 * The tests read the shared counts of TouchBlocker and BottomBar around explicit releases, moves,
 * scope ends and a clearing of all counts, then around routines that throw, are stopped or lose
 * their object.
 */
#include "ui/kit/input_lock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::kit {
namespace {

using engine::testing::TestWorld;

// Counts the plain layer only; animated blocks are counted by animLock().
int Touches() { return TouchBlocker::normalLock().count(); }
int Backs() { return BottomBar::BackLock().count(); }

TEST(InputLock, ATransitionHoldsOnePlainTouchCountAndOneBackCountUntilReleasedOnce) {
  TestWorld world;
  InputLock lock = InputLock::Take();
  EXPECT_EQ(Touches(), 1);
  EXPECT_EQ(Backs(), 1);
  EXPECT_TRUE(TouchBlocker::Blocked());
  lock.Release();
  lock.Release();
  EXPECT_EQ(Touches(), 0);
  EXPECT_EQ(Backs(), 0);
  EXPECT_FALSE(lock.holds());
}

TEST(InputLock, AMovedLockGivesItsCountsBackOnceFromWhereItWentTo) {
  TestWorld world;
  InputLock other = InputLock::Take();  // someone else's counts stay untouched throughout
  {
    InputLock first = InputLock::Take();
    InputLock second = std::move(first);
    EXPECT_FALSE(first.holds());
    InputLock third;
    third = std::move(second);
    // One count belongs to `other` and one has travelled to `third`. When the scope ends all three
    // inner locks are destroyed, but only `third` still holds, so the count falls from 2 to 1.
    EXPECT_EQ(Touches(), 2);
  }
  EXPECT_EQ(Touches(), 1);
  EXPECT_EQ(Backs(), 1);
}

TEST(InputLock, TheLayersAreTakenAsAsked) {
  TestWorld world;
  {
    InputLock waiting = InputLock::Take(InputLock::Touch::Animated, false);
    EXPECT_EQ(TouchBlocker::animLock().count(), 1);
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(Backs(), 0);
    InputLock back = InputLock::BackOnly();
    EXPECT_EQ(Backs(), 1);
    EXPECT_EQ(TouchBlocker::animLock().count(), 1);
  }
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_EQ(Backs(), 0);
}

TEST(InputLock, ACountClearedByALogoutIsNotGivenBackAgainFromAnotherHolder) {
  TestWorld world;
  InputLock before = InputLock::Take();
  TouchBlocker::ReleaseAll(false);
  BottomBar::BackLock().UnlockAll();
  InputLock after = InputLock::Take();
  // The count of `before` went with the clearing, so this release must leave the 1 that belongs to
  // `after`.
  before.Release();
  EXPECT_EQ(Touches(), 1) << "the count taken after the logout stays held";
  EXPECT_EQ(Backs(), 1);
  after.Release();
  EXPECT_EQ(Touches(), 0);
}

class FailingScreen : public engine::Behaviour {
 public:
  bool* reached = nullptr;
  engine::Routine Transition() {
    // The lock lives in the routine's own frame, so it is destroyed when the exception unwinds it
    // or when the routine is stopped.
    InputLock lock = InputLock::Take();
    // Puts the throw into a later frame, so the test can see the input held in between.
    co_await engine::NextFrame();
    throw std::runtime_error("the next scene could not be prepared");
  }
  engine::Routine Wait() {
    InputLock lock = InputLock::Take();
    // Far longer than the test steps, so `reached` turns true only if a stopped routine were to go
    // on.
    co_await engine::WaitSeconds(10);
    *reached = true;
  }
};

TEST(InputLock, ARoutineThatFailsOrIsStoppedOrLosesItsHostGivesBothCountsBack) {
  TestWorld world;
  auto& screen = world.Create("Screen").AddComponent<FailingScreen>();
  bool reached = false;
  screen.reached = &reached;
  screen.StartRoutine(screen.Transition());
  EXPECT_TRUE(TouchBlocker::Blocked());
  world.Step();
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the failure ended the routine";
  EXPECT_EQ(Backs(), 0);

  engine::RoutineHandle wait = screen.StartRoutine(screen.Wait());
  screen.StopRoutine(wait);
  EXPECT_EQ(Touches(), 0);
  EXPECT_EQ(Backs(), 0);

  screen.StartRoutine(screen.Wait());
  engine::Destroy(&screen.gameObject());
  world.Step();
  EXPECT_EQ(Touches(), 0);
  EXPECT_EQ(Backs(), 0);
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace qylvane::kit
