/*
 * Checks the frame delta that FrameControl hands to the game: the engine's delta without an
 * instance, one display period in fixed mode, or a smoothed delta that spreads long frames and
 * keeps the unpaid rest as an offset. Clocked sets the display rate, adds the clock and then a
 * probe, and runs the first frames. Each Frame call then steps the world by a chosen real time and
 * returns what the probe read. The instance and the compatibility mode are static state that a new
 * TestWorld must find reset.
 */
#include "core/app/frame_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/start_up_frame_settings.h"
#include "core/save/time_compatibility_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using qylvane::FrameControl;

constexpr double kPeriod60 = 1.0 / 60;

// Reads the game's delta every frame, after the frame clock.
struct DeltaProbe : engine::Behaviour {
  // Must be set before the first Update, which writes through it unchecked; seenLate may stay
  // null.
  std::vector<float>* seen = nullptr;
  std::vector<float>* seenLate = nullptr;
  void Update() override { seen->push_back(FrameControl::DeltaTime()); }
  void LateUpdate() override {
    if (seenLate) seenLate->push_back(FrameControl::DeltaTime());
  }
};

// A world whose display runs at 60 Hz, with the frame clock past its first frame and a probe.
struct Clocked {
  // Declared before world and so destroyed after it, because the probe inside the world holds a
  // pointer to this vector.
  std::vector<float> deltas;
  TestWorld world{kPeriod60};
  FrameControl* clock = nullptr;

  explicit Clocked(bool smoothed = true) {
    world.time().SetDisplayRefreshRate({60, 1});
    clock = &world.Create("frame clock").AddComponent<FrameControl>();
    world.Create("probe").AddComponent<DeltaProbe>().seen = &deltas;
    world.Step();
    // The mode is switched only after the clock's first frame. The five frames that follow let it
    // settle before a test measures.
    qylvane::TimeCompatibilityMode::SetTimeCompatibilityModeEnabled(smoothed);
    world.StepFrames(5);
    // Drops the warm-up readings, so deltas[0] is the test's own first frame.
    deltas.clear();
  }
  float Frame(double realSeconds) {
    world.Step(realSeconds);
    return deltas.back();
  }
};

TEST(FrameControl, WithoutAnInstanceTheEngineDeltaIsHandedOut) {
  TestWorld world;
  world.Step(0.25);
  EXPECT_EQ(FrameControl::Instance(), nullptr);
  EXPECT_EQ(FrameControl::DeltaTime(), 0.25f);
}

TEST(FrameControl, TheFixedDeltaIsOneRefreshPeriodWhateverTheRealFrameTime) {
  Clocked c(false);
  // Shorter, equal and much longer frames all give the same delta, so in this mode real time has
  // no influence at all.
  for (double real : {kPeriod60, 0.05, 0.5, 0.001}) EXPECT_EQ(c.Frame(real), static_cast<float>(kPeriod60)) << real;
}

TEST(FrameControl, TheSmoothedDeltaAtASteadyRateIsOnePeriod) {
  Clocked c;
  for (int i = 0; i < 30; ++i) EXPECT_NEAR(c.Frame(kPeriod60), kPeriod60, 1e-6) << i;
  EXPECT_NEAR(c.clock->offset(), 0, 1e-6);
}

TEST(FrameControl, ALongFrameIsSpreadOverTheFollowingFramesAndFullyPaidBack) {
  Clocked c;
  // Sums of the time that really passed and of the time handed to the game; their difference must
  // always be the clock's offset.
  double real = 0, handed = 0;
  float longFrame = c.Frame(0.05);
  real += 0.05;
  handed += longFrame;
  // One period, plus the step limited to a tenth of a period, plus a twelfth of the rest.
  EXPECT_NEAR(longFrame, 0.0210, 0.00005);
  // What was not handed out is kept: 0.05 minus about 0.02097 leaves about 0.02903 s.
  EXPECT_NEAR(c.clock->offset(), 0.029, 0.0001);

  for (int i = 0; i < 300; ++i) {
    float d = c.Frame(kPeriod60);
    real += kPeriod60;
    handed += d;
    // While the debt is paid back, no frame gets less than one period, so the game never slows
    // down to compensate.
    EXPECT_GE(d, kPeriod60 - 1e-6) << i;
    EXPECT_LE(d, kPeriod60 * 1.1 + 1e-6) << i;  // never more than a tenth of a period extra
    // No time is lost or invented: what was handed out plus what is still owed equals real time in
    // every frame.
    EXPECT_NEAR(handed + c.clock->offset(), real, 1e-5) << i;
  }
  EXPECT_NEAR(c.clock->offset(), 0, 0.0005);
}

TEST(FrameControl, AStallOfHalfASecondIsHandedOutWhole) {
  Clocked c;
  // Unlike the 0.05 s frame above, a stall this long is not spread out, so nothing is left in the
  // offset.
  EXPECT_NEAR(c.Frame(0.5), 0.5, 1e-6);
  EXPECT_NEAR(c.clock->offset(), 0, 1e-6);
}

TEST(FrameControl, EveryReaderInAFrameSeesOneDeltaAndTheNextFrameMeasuresAfresh) {
  Clocked c;
  std::vector<float> other, late;
  auto& probe = c.world.Create("second probe").AddComponent<DeltaProbe>();
  probe.seen = &other;
  probe.seenLate = &late;
  c.Frame(0.05);
  c.Frame(0.05);
  // Two readings each, one per frame. The first probe's list was cleared by Clocked, so equal
  // indexes mean the same frame.
  ASSERT_EQ(other.size(), 2u);
  ASSERT_EQ(late.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(other[i], c.deltas[i]) << i;
    EXPECT_EQ(late[i], c.deltas[i]) << i;
  }
  EXPECT_GT(c.deltas[1], c.deltas[0]);  // the second long frame found a larger drift
}

TEST(FrameControl, TheSyncedTimerAloneSwitchesToTheSmoothedDelta) {
  // Compatibility mode is off here, so only the synced timer can bring in the smoothed delta.
  Clocked c(false);
  FrameControl::SetUseSyncedTimer(true);
  EXPECT_TRUE(FrameControl::UseSyncedTimer());
  // Switching starts the smoothing afresh: the first measured frame counts as one period.
  EXPECT_NEAR(c.Frame(0.5), kPeriod60, 1e-6);
  // The second long frame is measured against the first and handed out whole as a stall.
  EXPECT_NEAR(c.Frame(0.5), 0.5, 1e-6);
  FrameControl::SetUseSyncedTimer(false);
  // With the timer off again the clock returns to the fixed period at once, and the long frame no
  // longer shows.
  EXPECT_EQ(c.Frame(0.5), static_cast<float>(kPeriod60));
}

TEST(FrameControl, SettingTheSyncedTimerWithoutAnInstanceDoesNothing) {
  TestWorld world;
  FrameControl::SetUseSyncedTimer(true);
  EXPECT_FALSE(FrameControl::UseSyncedTimer());
}

// A display rate as a fraction, the whole target frame rate expected from it, and the log text.
// 60000/1001 is about 59.94 Hz: the target is rounded to 60 while the log keeps the exact rate.
struct RateCase {
  engine::RefreshRate rate;
  int targetFrameRate;
  std::string log;
};

TEST(FrameControl, ADisplayRateChangeSetsTheTargetFrameRateAndThePeriod) {
  for (const RateCase& rc : {RateCase{{120, 1}, 120, "Frame rate changed to 120"},
                             RateCase{{60000, 1001}, 60, "Frame rate changed to 59.94005994005994"},
                             RateCase{{144, 1}, 144, "Frame rate changed to 144"}}) {
    Clocked c(false);
    c.world.time().SetDisplayRefreshRate(rc.rate);
    c.Frame(kPeriod60);
    EXPECT_EQ(c.world.time().targetFrameRate(), rc.targetFrameRate) << rc.log;
    EXPECT_TRUE(c.world.log().Contains(engine::LogLevel::Info, rc.log)) << rc.log;
    // The clock reads the display before the other components, so they get the new period at once.
    EXPECT_FLOAT_EQ(c.deltas.back(), static_cast<float>(1 / rc.rate.Hz())) << rc.log;
    // A frame of 30 ms still gives one period of the new rate, so the change lasts beyond the
    // frame that noticed it.
    EXPECT_FLOAT_EQ(c.Frame(0.03), static_cast<float>(1 / rc.rate.Hz())) << rc.log;
  }
}

TEST(FrameControl, TheFirstFrameReplacesTheStartUpFrameRateByTheDisplays) {
  std::vector<float> deltas;
  TestWorld world(0.125);
  qylvane::ApplyStartUpFrameSettings();
  // Confirms the start-up value is in force, so that the 60 read after the step can only come from
  // the clock's first frame.
  EXPECT_EQ(world.time().targetFrameRate(), 380);
  world.time().SetDisplayRefreshRate({60, 1});
  world.Create("frame clock").AddComponent<FrameControl>();
  world.Step();
  EXPECT_EQ(world.time().targetFrameRate(), 60);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Info, "Frame rate changed to 60"));
  EXPECT_EQ(FrameControl::DeltaTime(), static_cast<float>(kPeriod60));
}

TEST(FrameControl, ADisplayThatReportsNoRateKeepsTheLastOne) {
  Clocked c(false);
  c.world.time().SetDisplayRefreshRate({0, 1});
  // A zero denominator yields no usable rate, so the clock goes on with the 60 Hz it read last.
  c.world.time().SetDisplayRefreshRate({60, 0});
  EXPECT_EQ(c.Frame(0.1), static_cast<float>(kPeriod60));
  EXPECT_DOUBLE_EQ(c.clock->screenFrameRate(), 60);
}

TEST(FrameControl, TimeAwayIsNotPaidBackWhenTheAppReturns) {
  for (bool byFocus : {true, false}) {
    Clocked c;
    if (byFocus)
      engine::World::Current().SendApplicationFocus(false);
    else
      engine::World::Current().SendApplicationPause(true);
    // Without special handling the first frame after the return would measure these 5 s as well as
    // its own period.
    c.world.clock().Advance(5.0);  // the app sits in the background, no frames run
    if (byFocus)
      engine::World::Current().SendApplicationFocus(true);
    else
      engine::World::Current().SendApplicationPause(false);
    // Ten frames rather than one, so that time paid back in small portions would show too.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(c.Frame(kPeriod60), kPeriod60, 1e-6) << byFocus << i;
  }
}

TEST(FrameControl, ASecondInstanceDestroysItsOwnObject) {
  TestWorld world;
  auto& first = world.Create("first").AddComponent<FrameControl>();
  auto& secondObject = world.Create("second");
  secondObject.AddComponent<FrameControl>();
  EXPECT_TRUE(secondObject.IsDestroyed());
  EXPECT_EQ(FrameControl::Instance(), &first);
  // The step shows that removing the second object does not clear the instance that the first one
  // holds.
  world.Step();
  EXPECT_EQ(FrameControl::Instance(), &first);
}

TEST(FrameControl, ANewRuntimeStartsWithoutAnInstance) {
  {
    TestWorld world;
    world.Create("frame clock").AddComponent<FrameControl>();
    ASSERT_NE(FrameControl::Instance(), nullptr);
  }
  // Built only after the inner scope has ended the first world, so anything found here would be
  // left over from it.
  TestWorld world;
  EXPECT_EQ(FrameControl::Instance(), nullptr);
  EXPECT_FALSE(qylvane::TimeCompatibilityMode::TimeCompatibilityModeEnabled());
}

TEST(FrameControl, LerpIsLinear) {
  EXPECT_DOUBLE_EQ(FrameControl::Lerp(2, 6, 0.25), 3);
  // A factor above 1 goes on past the end value: 2 + 4 * 1.5 = 8, with no clamping at 6.
  EXPECT_DOUBLE_EQ(FrameControl::Lerp(2, 6, 1.5), 8);
}

}  // namespace
