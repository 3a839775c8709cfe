// Frame pacing of a window: a vsync renderer whose presents do wait adds no wait of its own; one whose
// presents come back at once (a software GL driver, a virtual display) is paced by the clock after a
// few frames, as a renderer without vsync always is; a target rate paces either way, and a late frame
// restarts the count.
#include "engine/backend/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/runtime.h"

namespace engine::sdl {
namespace {

constexpr double kDisplay = 1.0 / 60;

TEST(FramePacer, PresentsThatWaitForTheDisplayNeedNoWaitOfTheirOwn) {
  Runtime runtime;
  FramePacer pacer(true);
  double now = 0;
  for (int frame = 0; frame < 100; ++frame) {
    now += kDisplay;  // each present returned a display interval after the last
    EXPECT_FALSE(pacer.AfterPresent(now, kDisplay, 0.0)) << frame;
  }
  EXPECT_TRUE(pacer.presentWaits());
}

TEST(FramePacer, PresentsThatDoNotWaitArePacedByTheClockAtTheDisplaysRate) {
  Runtime runtime;
  runtime.log().SetStderr(false);
  FramePacer pacer(true);
  double now = 0;
  std::optional<double> until;
  int unpaced = 0;
  // The frame's own work takes a millisecond, and presenting returns at once.
  for (int frame = 0; frame < 120; ++frame) {
    now += 0.001;
    until = pacer.AfterPresent(now, kDisplay, 0.0);
    if (!until) {
      ++unpaced;
      continue;
    }
    EXPECT_GE(*until, now);
    now = *until;  // the wait
  }
  EXPECT_FALSE(pacer.presentWaits());
  EXPECT_LE(unpaced, FramePacer::kFastPresents) << "frames ran back to back";
  // From then on one frame a display interval: 120 frames take nearly two seconds, not 0.12.
  EXPECT_GT(now, 1.8);
}

TEST(FramePacer, WithoutVsyncOrWithATargetRateTheClockPacesAndALateFrameStartsAfresh) {
  struct Case {
    const char* name;
    bool vsync;
    double target;
    double expected;  // the frame interval
  };
  for (const Case& c : {Case{"no vsync", false, 0.0, kDisplay}, Case{"vsync, 30 a second", true, 1.0 / 30, 1.0 / 30},
                        Case{"no vsync, 120 a second", false, 1.0 / 120, 1.0 / 120}}) {
    SCOPED_TRACE(c.name);
    FramePacer pacer(c.vsync);
    std::optional<double> first = pacer.AfterPresent(10.0, kDisplay, c.target);
    ASSERT_TRUE(first);
    EXPECT_NEAR(*first, 10.0 + c.expected, 1e-9);
    std::optional<double> second = pacer.AfterPresent(*first + 0.0005, kDisplay, c.target);
    ASSERT_TRUE(second);
    EXPECT_NEAR(*second, 10.0 + 2 * c.expected, 1e-9) << "the deadline keeps its own pace";
    // A stall of a second: the next frame is one interval after it, not many at once.
    std::optional<double> late = pacer.AfterPresent(12.0, kDisplay, c.target);
    ASSERT_TRUE(late);
    EXPECT_NEAR(*late, 12.0 + c.expected, 1e-9);
  }
}

}  // namespace
}  // namespace engine::sdl
