#include "core/audio/song_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qylvane {
namespace {

using Run = SongClock::Run;

// Frames of 3/16 s: half a delta (3/32) and the smoothing's divisions by 1.5 stay exact in binary.
constexpr double kDelta = 3.0 / 16;

// One scripted frame of a scheduled play and the song time it must give.
struct Step {
  bool playing;
  double synced;
  double expected;
};

SongClock::Frame Frame(bool playing, double synced, double delta = kDelta) {
  return {.delta = delta, .playing = playing, .plainTime = 99, .syncedTime = synced, .startTime = 42};
}

void Play(SongClock& clock, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(clock.Advance(Frame(step.playing, step.synced)), step.expected) << "frame " << i + 1;
    EXPECT_EQ(clock.timeSynced(), step.synced) << "frame " << i + 1;
  }
}

TEST(SongClock, ACountInRunsOneDeltaPerFrameAndHandsOverOnceTheOutputIsHalfADeltaPastItsFirstMove) {
  SongClock clock;
  clock.StartScheduled(-0.75, true);
  EXPECT_EQ(clock.run(), Run::Scheduled);
  Play(clock, {
                  {false, 0, -0.5625},  // the count-in
                  {false, 0, -0.375},
                  {false, 0, -0.1875},
                  {true, 0, 0.1875},       // the first playing frame takes a second step
                  {true, 0, 0.375},        // the output has not moved: the count goes on
                  {true, 0.0625, 0.5625},  // its first move
                  {true, 0.125, 0.75},     // 1/16 past it, under half a delta
                  // Handed over: the target starts at the output and the song time at the count less
                  // a delta; target (0.5 + 3/16 + 0.25) / 1.5 = 0.625, time (0.75 + 3/16 + 0.625/4) / 1.25.
                  {true, 0.5, 0.875},
                  // target (0.625 + 3/16 + 0.6875/2) / 1.5 = 37/48, time (0.875 + 3/16 + 37/192) / 1.25.
                  {true, 0.6875, 241.0 / 240},
              });
}

TEST(SongClock, HalfADeltaPastTheFirstMoveIsEnoughToHandOver) {
  struct Case {
    double pastFirstMove;
    bool handedOver;
  };
  for (const Case& c : {Case{kDelta / 2, true}, Case{kDelta / 2 - 1.0 / 1024, false}}) {
    SongClock clock;
    clock.StartScheduled(0, true);
    clock.Advance(Frame(true, 0));
    clock.Advance(Frame(true, 0.25));  // the first move
    const double counted = 4 * kDelta;
    EXPECT_EQ(clock.Advance(Frame(true, 0.25 + c.pastFirstMove)) != counted, c.handedOver) << c.pastFirstMove;
  }
}

TEST(SongClock, AResumeHoldsAtItsStartUntilTheFirstPlayingFrameAndThenCounts) {
  SongClock clock;
  clock.StartScheduled(42, false);
  Play(clock, {
                  {false, 0, 42},
                  {false, 0, 42},
                  {true, 42, 42.1875},  // one step: nothing was counted before
                  {true, 42, 42.375},
                  {true, 42, 42.5625},
              });
}

TEST(SongClock, APlainPlayReadsThePlainTimeAndAStoppedClockTheStartTime) {
  SongClock clock;
  EXPECT_EQ(clock.run(), Run::Stopped);
  EXPECT_EQ(clock.Advance(Frame(false, 5)), 42);
  clock.StartPlain();
  EXPECT_EQ(clock.run(), Run::Plain);
  EXPECT_EQ(clock.Advance(Frame(true, 5)), 99);
  EXPECT_EQ(clock.timeSynced(), 0) << "only a scheduled play reads the synchronised time";

  clock.StartScheduled(0, true);
  clock.Advance(Frame(true, 5));
  clock.Stop();
  EXPECT_EQ(clock.run(), Run::Stopped);
  EXPECT_EQ(clock.Advance(Frame(false, 6)), 42);
  EXPECT_EQ(clock.timeSynced(), 5) << "the last reading stays";
}

TEST(SongClock, ANewScheduledPlayCountsAfreshAfterAHandOver) {
  SongClock clock;
  clock.StartScheduled(-0.75, true);
  Play(clock, {{true, 0, -0.375}, {true, 0.0625, -0.1875}, {true, 0.5, 0.125}});
  clock.Stop();
  // The output already moved in the last play; the new one counts until it moves again.
  clock.StartScheduled(10, false);
  Play(clock, {{false, 0.5, 10}, {true, 0.5, 10.1875}, {true, 0.5, 10.375}, {true, 0.5625, 10.5625}});
}

TEST(SongClock, AfterTheHandOverItFollowsACoarseOutputWithoutGoingBack) {
  // The output moves two frames' worth every other frame, as a device with a long buffer reports it.
  constexpr double kFrame = 1.0 / 64;
  SongClock clock;
  clock.StartScheduled(0, true);
  double synced = 0;
  double previous = clock.Advance(Frame(true, synced, kFrame));
  for (int frame = 2; frame <= 640; ++frame) {
    if (frame % 2 == 0) synced += 2 * kFrame;
    const double time = clock.Advance(Frame(true, synced, kFrame));
    EXPECT_GT(time, previous) << "frame " << frame;
    previous = time;
  }
  EXPECT_NEAR(previous, synced, kFrame);
}

TEST(SongClock, AfterTheHandOverItConvergesOnAnOutputThatRunsAhead) {
  // The count started a quarter second late: the song time catches up with the output.
  constexpr double kFrame = 1.0 / 64;
  SongClock clock;
  clock.StartScheduled(-0.25, true);
  double synced = 0;
  clock.Advance(Frame(true, synced, kFrame));
  for (int frame = 2; frame <= 320; ++frame) {
    synced += kFrame;
    clock.Advance(Frame(true, synced, kFrame));
  }
  synced += kFrame;
  EXPECT_NEAR(clock.Advance(Frame(true, synced, kFrame)), synced, 1e-6);
}

TEST(SongClock, AHeldCountWaitsThereUntilTheSoundIsStarted) {
  SongClock clock;
  clock.StartScheduled(-0.5, true, -0.125);
  Play(clock, {
                  {false, 0, -0.3125},
                  {false, 0, -0.125},  // reaches the hold
                  {false, 0, -0.125},  // and waits there, however long the load takes
                  {false, 0, -0.125},
              });
  clock.SoundStarted();
  Play(clock, {{false, 0, 0.0625}, {true, 0, 0.4375}});
}

TEST(SongClock, OnceThePlaybackHasEndedBothTimesRunOnFromWhereTheyWere) {
  SongClock clock;
  clock.StartScheduled(0, true);
  // Handed over to the smoothing; the last playing frame reads the clip's end.
  double endedAt = 0;
  for (double synced : {0.0, 0.0625, 0.5, 0.6875}) endedAt = clock.Advance(Frame(true, synced));
  const double syncedAt = clock.timeSynced();
  ASSERT_EQ(syncedAt, 0.6875);
  for (int frame = 1; frame <= 4; ++frame) {
    // The output keeps reporting the clip's end; the clock no longer reads it.
    EXPECT_EQ(clock.Advance(Frame(false, 0.6875)), endedAt + frame * kDelta) << "frame " << frame;
    EXPECT_EQ(clock.timeSynced(), syncedAt + frame * kDelta) << "frame " << frame;
  }
  // A new play reads the output again.
  clock.StartScheduled(0, false);
  EXPECT_EQ(clock.Advance(Frame(false, 0)), 0);
  EXPECT_EQ(clock.timeSynced(), 0);
}

}  // namespace
}  // namespace qylvane
