#include "engine/backend/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/core/runtime.h"
#include "tests/engine/audio/sound_bytes.h"

namespace {

using engine::PlaybackStatus;

// The output runs on SDL's own thread; the main thread can only poll it. Bounded so that a broken
// output fails the test instead of hanging it.
template <class Predicate>
bool PollUntil(engine::SdlAudioOutput& output, Predicate done) {
  for (int i = 0; i < 20000; ++i) {
    output.Update();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

class SdlAudioOutputTest : public ::testing::Test {
 protected:
  SdlAudioOutputTest() {
    // The test registration means to set this too, but set it here so that a run from the shell or a
    // registration that drops it never reaches a real sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    runtime_.log().AddSink(sink_);
    runtime_.log().SetStderr(false);
  }
  engine::Runtime runtime_;
  std::shared_ptr<engine::CapturingLogSink> sink_ = std::make_shared<engine::CapturingLogSink>();
};

TEST_F(SdlAudioOutputTest, AGeneratedTonePlaysAndItsSyncedTimeFollowsTheFramesHandedOut) {
  engine::SdlAudioOutput output({48000, 512});
  ASSERT_TRUE(output.Open()) << "SDL_AUDIODRIVER=dummy should always open";
  // One and a half buffers.
  EXPECT_EQ(output.OutputLatencyMs(), 768 * 1000 / 48000);

  // A quarter second at the output's rate, so that every time below is exact in frames.
  output.RegisterCueSheet({"tone", testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 12000)});
  ASSERT_TRUE(PollUntil(output, [&] { return output.GetCueSheetStatus("tone") != engine::CueSheetStatus::Loading; }));
  ASSERT_TRUE(output.IsCueSheetLoaded("tone"));
  EXPECT_EQ(output.FirstWaveformInfo("tone"), (engine::WaveformInfo{12000, 48000}));

  engine::PlayerId player = output.CreatePlayer(true);
  output.SetCue(player, *output.FirstCue("tone"));
  engine::PlaybackId playback = output.Start(player);
  EXPECT_EQ(output.GetStatus(playback), PlaybackStatus::Preparing);
  const std::int64_t handedAtStart = output.FramesHanded();

  std::int64_t lastSynced = 0;
  bool monotonic = true;
  ASSERT_TRUE(PollUntil(output, [&] {
    std::int64_t synced = output.GetTimeSyncedWithAudio(playback);
    monotonic = monotonic && synced >= lastSynced;
    lastSynced = synced;
    // Never ahead of what was played, which is never ahead of what the output took, and behind what
    // was played by at most the latency.
    std::int64_t played = output.GetTime(playback);
    EXPECT_LE(synced, played);
    EXPECT_LE(played - synced, output.OutputLatencyMs() + 1);
    EXPECT_LE(played, (output.FramesHanded() - handedAtStart) * 1000 / 48000);
    return synced > 0;
  }));
  EXPECT_EQ(output.GetStatus(playback), PlaybackStatus::Playing);

  ASSERT_TRUE(PollUntil(output, [&] { return output.GetStatus(playback) == PlaybackStatus::Removed; }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(output.GetTime(playback), 250);
  EXPECT_GE(output.GetTimeSyncedWithAudio(playback), 250 - output.OutputLatencyMs() - 1);
  EXPECT_EQ(sink_->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SdlAudioOutputTest, AStartPositionAndPreDelayCountFromTheStartAndAStopEndsAtOnce) {
  engine::SdlAudioOutput output({48000, 512});
  ASSERT_TRUE(output.Open());
  output.RegisterCueSheet({"tone", testaudio::Tone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 44100 * 2)});
  ASSERT_TRUE(PollUntil(output, [&] { return output.IsCueSheetLoaded("tone"); }));

  engine::PlayerId player = output.CreatePlayer(false);
  output.SetCue(player, *output.FirstCue("tone"));
  output.SetStartTime(player, 1500);
  output.SetPreDelayTime(player, 100);
  engine::PlaybackId playback = output.Start(player);
  EXPECT_EQ(output.GetTime(playback), 1500);
  EXPECT_EQ(output.GetTimeSyncedWithAudio(playback), engine::AudioDevice::kNoSyncedTime);
  ASSERT_TRUE(PollUntil(output, [&] { return output.GetTime(playback) > 1500; }));
  output.Stop(player);
  EXPECT_EQ(output.GetStatus(playback), PlaybackStatus::Removed);
  const std::int64_t stoppedAt = output.GetTime(playback);
  output.Update();
  EXPECT_EQ(output.GetTime(playback), stoppedAt);
}

TEST_F(SdlAudioOutputTest, APlaybackIsPlacedAtItsFrameDeviceTimeWhereverThatFallsBetweenBuffers) {
  constexpr int kRate = 48000;
  constexpr int kBuffer = 1024;
  engine::SdlAudioOutput output({kRate, kBuffer});
  ASSERT_TRUE(output.Open());
  output.RegisterCueSheet({"tone", testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, kRate)});
  ASSERT_TRUE(PollUntil(output, [&] { return output.IsCueSheetLoaded("tone"); }));
  // The device time runs on from the frames handed out, by at most a buffer, and never goes back.
  double lastDeviceTime = 0;
  auto check = [&] {
    EXPECT_GE(output.FrameDeviceTime(), static_cast<double>(output.FramesHanded()));
    EXPECT_LE(output.FrameDeviceTime(), static_cast<double>(output.FramesHanded() + kBuffer));
    EXPECT_GE(output.FrameDeviceTime(), lastDeviceTime);
    lastDeviceTime = output.FrameDeviceTime();
  };
  ASSERT_TRUE(PollUntil(output, [&] {
    check();
    return output.FramesHanded() > 0;
  }));

  auto start = [&] {
    engine::PlayerId player = output.CreatePlayer(true);
    output.SetCue(player, *output.FirstCue("tone"));
    return output.Start(player);
  };
  const double firstAt = output.FrameDeviceTime();
  engine::PlaybackId first = start();
  // A later frame, less than a buffer on: both used to start with the same buffer.
  ASSERT_TRUE(PollUntil(output, [&] {
    check();
    return output.FrameDeviceTime() - firstAt >= kBuffer / 2;
  }));
  const double secondAt = output.FrameDeviceTime();
  engine::PlaybackId second = start();
  ASSERT_TRUE(PollUntil(output, [&] {
    check();
    return output.GetTimeSyncedWithAudio(second) > 0;
  }));
  // Read in one Update, the two synchronised times differ by how far apart the two frames were (each
  // is truncated to a millisecond, and this thread may lose the processor between an Update and a
  // start: hence the bound).
  const double apartMs = (secondAt - firstAt) * 1000.0 / kRate;
  const auto heardApartMs =
      static_cast<double>(output.GetTimeSyncedWithAudio(first) - output.GetTimeSyncedWithAudio(second));
  EXPECT_NEAR(heardApartMs, apartMs, 2.0);
}

TEST_F(SdlAudioOutputTest, ASheetThatCannotBeDecodedFailsWithAnError) {
  engine::SdlAudioOutput output;
  output.RegisterCueSheet({"broken", {'n', 'o', 'p', 'e'}});
  ASSERT_TRUE(PollUntil(output, [&] { return output.GetCueSheetStatus("broken") != engine::CueSheetStatus::Loading; }));
  EXPECT_EQ(output.GetCueSheetStatus("broken"), engine::CueSheetStatus::Failed);
  EXPECT_TRUE(sink_->ContainsSubstring("Audio: cue sheet \"broken\" could not be loaded: "));
}

TEST_F(SdlAudioOutputTest, ASheetReleasedWhileDecodingIsForgottenWithoutWaiting) {
  engine::SdlAudioOutput output;
  output.RegisterCueSheet({"song", testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 48000)});
  output.ReleaseCueSheet("song");
  EXPECT_EQ(output.GetCueSheetStatus("song"), engine::CueSheetStatus::None);
  output.Update();
  EXPECT_EQ(output.GetCueSheetStatus("song"), engine::CueSheetStatus::None);
}

}  // namespace
