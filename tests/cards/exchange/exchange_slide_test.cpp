#include "cards/exchange/exchange_slide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qylvane {
namespace {

using Step = ExchangeSlide::Step;

// Finger positions frame by frame from a touch at 0 (scale 1, 60 frames a second), then the lift.
struct SlideCase {
  const char* name;
  std::vector<float> fingers;
  std::vector<double> frameTimes;  // one per finger position; empty: 1/60 each
  Step lastStep;
  bool startsOnRelease;
};

TEST(ExchangeSlide, TheCardFollowsPastTheThresholdAndTheReleaseRuleDecides) {
  const std::vector<SlideCase> cases = {
      {"1.9 units and lift: never moved", {1.9f}, {}, Step::Rest, false},
      {"past 200 on the way: starts at once", {100, 210}, {}, Step::Start, false},
      {"to 150 then five frames at rest: back", {50, 100, 150, 150, 150, 150, 150, 150}, {}, Step::Follow, false},
      // Five frames of 10 units in 1/1.5 s each: 15 units/s, 50 + 225 > 200.
      {"a flick ending at 50 at 15 units/s",
       {10, 20, 30, 40, 50},
       {10 / 15.0, 10 / 15.0, 10 / 15.0, 10 / 15.0, 10 / 15.0},
       Step::Follow,
       true},
      {"a slide that ends downwards is pulled back",
       {150, 150, 150, 150, 150, 140, 130, 120, 110, 100},
       {},
       Step::Follow,
       false},
      // A frame of no time writes no speed: the mean stays finite and the flick still counts.
      {"a frame of no time",
       {10, 20, 30, 40, 50, 50},
       {10 / 15.0, 10 / 15.0, 10 / 15.0, 10 / 15.0, 10 / 15.0, 0},
       Step::Follow,
       true},
  };
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeSlide slide(0);
    float cardY = 0;
    Step last = Step::Rest;
    for (size_t i = 0; i < c.fingers.size(); ++i) {
      const double dt = c.frameTimes.empty() ? 1 / 60.0 : c.frameTimes[i];
      const ExchangeSlide::Frame frame = slide.Move(c.fingers[i], cardY, 1, dt);
      last = frame.step;
      if (frame.step == Step::Start) break;
      cardY = frame.y;
    }
    EXPECT_EQ(last, c.lastStep);
    EXPECT_TRUE(std::isfinite(slide.MeanSpeed()));
    if (c.lastStep != Step::Start) {
      EXPECT_EQ(slide.Release(cardY), c.startsOnRelease);
    }
  }
}

TEST(ExchangeSlide, TheCardNeverGoesBelowItsRestAndTheScaleIsTheUnit) {
  ExchangeSlide slide(500);
  EXPECT_EQ(slide.Move(440, 0, 2, 1 / 60.0).y, 0) << "30 units down, held at 0";
  ExchangeSlide scaled(0);
  EXPECT_EQ(scaled.Move(3, 0, 2, 1 / 60.0).step, Step::Rest) << "3 screen units are 1.5 card units";
  EXPECT_FLOAT_EQ(scaled.Move(8, 0, 2, 1 / 60.0).y, 4);
  EXPECT_EQ(ExchangeSlide::CountText(0), "0");
  EXPECT_EQ(ExchangeSlide::CountText(3), "+3");
}

}  // namespace
}  // namespace qylvane
