// The carousel's motion fed frame by frame: swipes over a screen 1024 pixels wide (so that a step of
// 128 pixels is exactly an eighth of an entry), the snap and fling at release, the finger hand-over,
// the wrap around the entries, the settle and which entry may be entered.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "songselect/discs/disc_carousel.h"

namespace qylvane {
namespace {

constexpr float kWidth = 1024;
constexpr float kStart = 512;
// An eighth of a second, like a step of 128 in 1024 pixels, is exact in binary floating point.
// Positions and speeds come out without rounding, so the tests can compare them with EXPECT_EQ.
constexpr float kDt = 0.125f;

// Screen and parent get the same width, so one scale holds throughout: 1024 pixels of finger
// travel are one entry, and a finger going left raises the position.
DiscCarousel::Frame FingerAt(int id, float x, float dt = kDt) {
  DiscCarousel::Frame frame;
  frame.finger = DiscCarousel::Finger{id, x};
  frame.screenWidth = kWidth;
  frame.parentWidth = kWidth;
  frame.deltaTime = dt;
  return frame;
}

DiscCarousel::Frame NoFinger(float dt = kDt) {
  DiscCarousel::Frame frame;
  frame.screenWidth = kWidth;
  frame.parentWidth = kWidth;
  frame.deltaTime = dt;
  return frame;
}

// Puts finger 1 down, moves it by each step in turn (pixels, + is to the right), holds it still for
// `still` frames and lifts it; answers the release frame's outcome.
DiscCarousel::Outcome Swipe(DiscCarousel& carousel, const std::vector<float>& steps, int still) {
  float x = kStart;
  carousel.Step(FingerAt(1, x));
  for (float step : steps) {
    x += step;
    carousel.Step(FingerAt(1, x));
  }
  // Frames without movement put standing-still speeds after the fast ones, which is what keeps the
  // release from counting as a fling.
  for (int i = 0; i < still; ++i) carousel.Step(FingerAt(1, x));
  return carousel.Step(NoFinger());
}

// The target is read again on each pass because the wrap can change it together with the position.
// After 200 frames the loop gives up silently, so the caller has to check where the carousel
// stands.
void SettleFully(DiscCarousel& carousel) {
  for (int i = 0; i < 200 && carousel.movePosition() != static_cast<float>(carousel.moveTarget()); ++i)
    carousel.Step(NoFinger());
}

TEST(DiscCarousel, ASwipeSnapsToTheNearestEntryHalvesToEvenAndAMovingFingerTurnsOneFurther) {
  // `positionAtRelease` is taken before the lift and is not wrapped, so it can be negative.
  // `targetAtRelease` is taken right after the lift and is already an entry's index. `turned`
  // counts from the start entry, positive towards higher indices.
  struct Case {
    const char* what;
    int count;
    int start;
    std::vector<float> steps;
    int still;
    float positionAtRelease;
    int targetAtRelease;
    int turned;
    int restsOn;
  };
  // Four steps of -128 give 2 + 512/1024 = 2.5. Five steps to the right from 0 give -0.625, which
  // rounds to -1 and wraps to 4. Two steps to the right give 1.75, which alone would round back to
  // 2; the fling makes it 1. The last case moves 10 pixels where 1 % of the width is 10.24.
  const std::vector<Case> cases = {
      {"half an entry left, the finger still moving: 2.5 rounds to 2, the fling turns to 3",
       5,
       2,
       {-128, -128, -128, -128},
       0,
       2.5f,
       3,
       1,
       3},
      {"half an entry left, held still before release: falls back to 2",
       5,
       2,
       {-128, -128, -128, -128},
       5,
       2.5f,
       2,
       0,
       2},
      {"five eighths left, held still: past the middle to 3", 5, 2, {-128, -128, -128, -128, -128}, 5, 2.625f, 3, 1, 3},
      {"a quarter right, still moving: back one entry", 5, 2, {128, 128}, 0, 1.75f, 1, -1, 1},
      {"right from entry 0 past the middle wraps to entry 4", 5, 0, {128, 128, 128, 128, 128}, 5, -0.625f, 4, -1, 4},
      {"a finger that never moved 1 % of the width turns nothing", 5, 2, {10}, 0, 2.0f, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscCarousel carousel;
    carousel.Reset(c.count, c.start);
    float x = kStart;
    carousel.Step(FingerAt(1, x));
    for (float step : c.steps) carousel.Step(FingerAt(1, x += step));
    for (int i = 0; i < c.still; ++i) carousel.Step(FingerAt(1, x));
    EXPECT_EQ(carousel.movePosition(), c.positionAtRelease);
    const DiscCarousel::Outcome released = carousel.Step(NoFinger());
    EXPECT_EQ(released.turned, c.turned);
    EXPECT_FALSE(carousel.onMove());
    // An eighth of a second settles the whole way: the release frame already snaps (and wraps).
    EXPECT_EQ(carousel.moveTarget(), c.targetAtRelease);
    SettleFully(carousel);
    EXPECT_EQ(carousel.moveTarget(), c.restsOn);
    EXPECT_EQ(carousel.movePosition(), static_cast<float>(c.restsOn));
  }
}

TEST(DiscCarousel, WhileWrappingButtonZeroComesRoundPastTheLastEntry) {
  DiscCarousel carousel;
  carousel.Reset(5, 0);
  float x = kStart;
  carousel.Step(FingerAt(1, x));
  const DiscCarousel::Outcome moved = carousel.Step(FingerAt(1, x += 256));
  EXPECT_EQ(moved.layout, DiscCarousel::Layout::Moved);
  ASSERT_EQ(carousel.movePosition(), -0.25f);
  // c = 4.75: entry 4 comes in from the left, button 0 sits at n - c.
  EXPECT_EQ(carousel.PositionOf(4), -0.75f);
  EXPECT_EQ(carousel.PositionOf(0), 0.25f);
  // Entry 1 is 1.25 ahead of 4.75 going round and entry 3 is 1.75 behind it. A distance of one or
  // more is out of sight whichever side it is counted from, hence the absolute value.
  EXPECT_GE(std::fabs(carousel.PositionOf(1)), 1.0f);
  EXPECT_GE(std::fabs(carousel.PositionOf(3)), 1.0f);
}

TEST(DiscCarousel, ASecondFingerTakesOverTheSwipeAtOnceWithoutAFling) {
  DiscCarousel carousel;
  carousel.Reset(5, 2);
  float x = kStart;
  carousel.Step(FingerAt(1, x));
  carousel.Step(FingerAt(1, x -= 128));
  carousel.Step(FingerAt(1, x -= 128));
  ASSERT_EQ(carousel.movePosition(), 2.25f);
  // Finger 1 lifts as finger 2 is down: the swipe goes on, the change snaps once with a fresh ring.
  const DiscCarousel::Outcome change = carousel.Step(FingerAt(2, 300));
  EXPECT_EQ(change.turned, 0) << "a fast finger 1 gives no fling at the change";
  EXPECT_EQ(carousel.moveTarget(), 2);
  EXPECT_TRUE(carousel.onMove());
  // NaN marks a slot of the ring that holds no speed yet. It compares unequal even to itself, so
  // isnan is the only way to check for it.
  for (float speed : carousel.speeds()) EXPECT_TRUE(std::isnan(speed));
  // Four pixels, under the 1 % threshold, already move the carousel.
  const float before = carousel.movePosition();
  // The step is measured from the position after the change, so the check holds whether or not the
  // change itself pulled the carousel towards entry 2.
  const DiscCarousel::Outcome next = carousel.Step(FingerAt(2, 296));
  EXPECT_EQ(next.layout, DiscCarousel::Layout::Moved);
  EXPECT_EQ(carousel.movePosition(), before + 4.0f / kWidth);
}

TEST(DiscCarousel, AFrameThatTookNoTimeMovesTheCarouselButRecordsNoSpeed) {
  DiscCarousel carousel;
  carousel.Reset(5, 2);
  carousel.Step(FingerAt(1, kStart));
  // The finger still travels 128 pixels, an eighth of an entry, so the position has to follow
  // although no speed can be worked out.
  carousel.Step(FingerAt(1, kStart - 128, 0.0f));
  EXPECT_EQ(carousel.movePosition(), 2.125f);
  for (float speed : carousel.speeds()) EXPECT_TRUE(std::isnan(speed)) << "no division by a zero frame time";
  carousel.Step(FingerAt(1, kStart - 256));
  // The first real speed lands in slot 0, which shows that the frame of zero length used up no
  // slot: -128 / 0.125 is -1024 pixels a second.
  EXPECT_EQ(carousel.speeds()[0], -128.0f / kDt);
}

TEST(DiscCarousel, TheBlockedScreenEndsASwipeAsIfReleased) {
  DiscCarousel carousel;
  carousel.Reset(5, 2);
  carousel.Step(FingerAt(1, kStart));
  carousel.Step(FingerAt(1, kStart - 128 * 5));
  // The finger is still down and at the same place, so the refusal flag is the one thing that can
  // end this swipe. The position is 2 + 640/1024 = 2.625, nearest to entry 3.
  DiscCarousel::Frame blocked = FingerAt(1, kStart - 128 * 5);
  blocked.refused = true;
  carousel.Step(blocked);
  EXPECT_FALSE(carousel.onMove());
  EXPECT_EQ(carousel.moveTarget(), 3);
}

TEST(DiscCarousel, TurningPastTheEndSettlesOntoTheWrappedEntryAndOnlyTheCentredOneCanBeEntered) {
  DiscCarousel carousel;
  carousel.Reset(5, 4);
  EXPECT_TRUE(carousel.CanEnter(4, kWidth));
  // The target goes to 5 rather than 0 so that the carousel moves one entry forward instead of
  // four back. Centred() already answers with the wrapped index.
  carousel.TurnPage(true);
  EXPECT_EQ(carousel.moveTarget(), 5);
  EXPECT_EQ(carousel.Centred(), 0);
  EXPECT_FALSE(carousel.CanEnter(0, kWidth)) << "still moving";
  const DiscCarousel::Outcome first = carousel.Step(NoFinger(0.01f));
  EXPECT_EQ(first.layout, DiscCarousel::Layout::Moved);
  // A frame covers ten times its length of the remaining way: 0.01 s takes a tenth, from 4 to 4.1.
  // At 0.1 s or more that is the whole way, which is why the 0.125 s frames settle at once.
  EXPECT_FLOAT_EQ(carousel.movePosition(), 4.1f);
  EXPECT_GT(carousel.PositionOf(0), 0.0f) << "entry 0 comes in from the right";
  DiscCarousel::Outcome last = first;
  // After n such frames 0.9^n of an entry is left, which is less than one of the 1024 pixels after
  // about 66 frames, so a bound of 100 leaves room.
  for (int i = 0; i < 100 && last.layout != DiscCarousel::Layout::Snapped; ++i) last = carousel.Step(NoFinger(0.01f));
  EXPECT_EQ(carousel.moveTarget(), 0);
  EXPECT_EQ(carousel.movePosition(), 0.0f);
  EXPECT_TRUE(carousel.CanEnter(0, kWidth));
  EXPECT_FALSE(carousel.CanEnter(1, kWidth)) << "a side entry";
  EXPECT_EQ(carousel.Step(NoFinger()).layout, DiscCarousel::Layout::None);
}

TEST(DiscCarousel, SettlingIsFrameRateIndependentInItsFactorAndSnapsUnderAPixel) {
  DiscCarousel carousel;
  carousel.Reset(5, 1);
  carousel.TurnPage(true);
  // Half of the remaining way goes in each 0.05 s frame: 1 to 1.5, then to 1.75.
  carousel.Step(NoFinger(0.05f));
  EXPECT_FLOAT_EQ(carousel.movePosition(), 1.5f);
  carousel.Step(NoFinger(0.05f));
  EXPECT_FLOAT_EQ(carousel.movePosition(), 1.75f);
  SettleFully(carousel);
  EXPECT_EQ(carousel.movePosition(), 2.0f);
}

TEST(DiscCarousel, ModuloIsTakenNonNegativeAndAnEmptyCarouselDoesNothing) {
  struct Case {
    int value;
    int n;
    int wrapped;
  };
  // In C++, -1 % 5 is -1, so a negative remainder needs n added to become a valid index. A count
  // of zero or less has no valid index and gives 0 instead of dividing by zero.
  for (const Case& c : std::vector<Case>{{-1, 5, 4}, {-6, 5, 4}, {7, 5, 2}, {5, 5, 0}, {3, 0, 0}, {-2, -3, 0}}) {
    EXPECT_EQ(DiscCarousel::Wrap(c.value, c.n), c.wrapped) << c.value << " mod " << c.n;
  }
  EXPECT_EQ(DiscCarousel::Wrap(-0.25f, 5), 4.75f);
  EXPECT_EQ(DiscCarousel::Wrap(5.5f, 5), 0.5f);
  EXPECT_EQ(DiscCarousel::Wrap(1.0f, 0), 0.0f);

  DiscCarousel empty;
  // The start index 3 does not exist here, yet the centre has to read 0, and swiping or turning
  // must leave the layout untouched.
  empty.Reset(0, 3);
  EXPECT_EQ(empty.Centred(), 0);
  EXPECT_EQ(Swipe(empty, {-300, -300}, 0).layout, DiscCarousel::Layout::None);
  empty.TurnPage(true);
  EXPECT_EQ(empty.Step(NoFinger()).layout, DiscCarousel::Layout::None);
  EXPECT_FALSE(empty.CanEnter(0, kWidth));
}

}  // namespace
}  // namespace qylvane
