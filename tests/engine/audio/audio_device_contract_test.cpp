// One contract over every audio device the game plays on: the same cases run on the silent device,
// paced by a manual clock, and on the SDL output under SDL's dummy driver, which takes samples on its
// own thread in real time. No case asserts how long anything takes: it steps the device (one clock
// step, or until the output has taken another buffer) until what it waits for holds, within a bound,
// and checks at every step what must always hold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/decoded_waveform.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "tests/engine/audio/sound_bytes.h"

namespace {

using engine::CueSheetStatus;
using engine::PlaybackId;
using engine::PlaybackStatus;
using engine::PlayerId;

constexpr int kRate = 48000;
// A quarter second at the SDL output's rate, so that its times are exact in frames.
constexpr int kToneFrames = 12000;
constexpr std::int64_t kToneMs = 250;

std::vector<unsigned char> Tone() { return testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, kToneFrames); }

struct SilentRig {
  static constexpr const char* kName = "SilentAudioDevice";

  bool Open() { return true; }
  // One step of the clock that paces the device, then an Update.
  void Step() {
    clock.Advance(1.0 / 128);
    device.Update();
  }
  // The device's time moves on while nobody calls Update.
  void LetTimePass() { clock.Advance(0.25); }
  // What the device has played out since it was made, in ms.
  std::int64_t PlayedOutMs() const { return static_cast<std::int64_t>(clock.Now() * 1000); }

  engine::ManualClock clock;
  engine::SilentAudioDevice device{clock};
};

struct SdlRig {
  static constexpr const char* kName = "SdlAudioOutput";

  bool Open() {
    // Never a real sound card, whatever the shell or the test registration says.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return device.Open();
  }
  // Updates until the output has taken at least one more buffer. Bounded: a stalled output leaves
  // the case's own bound to fail it.
  void Step() {
    const std::int64_t before = device.FramesHanded();
    for (int i = 0; i < 2000; ++i) {
      device.Update();
      if (device.FramesHanded() != before) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // A few buffers' worth of real time, without an Update.
  void LetTimePass() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
  // Frames taken by the output as of the last Update, in ms.
  std::int64_t PlayedOutMs() const { return device.FramesHanded() * 1000 / kRate; }

  engine::SdlAudioOutput device{{kRate, 256}};
};

template <class Rig>
class AudioDeviceContract : public ::testing::Test {
 protected:
  AudioDeviceContract() {
    runtime.log().AddSink(sink);
    runtime.log().SetStderr(false);
  }
  void SetUp() override { ASSERT_TRUE(rig.Open()); }

  engine::AudioDevice& device() { return rig.device; }

  // Checks before each step; false if `done` still fails after `maxSteps` steps.
  bool StepUntil(const std::function<bool()>& done, int maxSteps = 2000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      rig.Step();
    }
    return done();
  }

  void LoadTone() {
    device().RegisterCueSheet({"tone", Tone()});
    ASSERT_TRUE(StepUntil([&] { return device().GetCueSheetStatus("tone") != CueSheetStatus::Loading; }));
    ASSERT_TRUE(device().IsCueSheetLoaded("tone"));
  }
  // A player set to the tone's cue, starting at `startMs`.
  PlayerId TonePlayer(bool synced, std::int64_t startMs = 0) {
    PlayerId player = device().CreatePlayer(synced);
    device().SetCue(player, *device().FirstCue("tone"));
    device().SetStartTime(player, startMs);
    return player;
  }

  engine::Runtime runtime;
  std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
  Rig rig;
};

struct RigNames {
  template <class Rig>
  static std::string GetName(int) {
    return Rig::kName;
  }
};

using Rigs = ::testing::Types<SilentRig, SdlRig>;
TYPED_TEST_SUITE(AudioDeviceContract, Rigs, RigNames);

TYPED_TEST(AudioDeviceContract, ASheetLoadsInALaterUpdateWithTheWaveformItsFileStores) {
  engine::AudioDevice& device = this->device();
  device.RegisterCueSheet({"tone", Tone()});
  EXPECT_EQ(device.GetCueSheetStatus("tone"), CueSheetStatus::Loading);
  EXPECT_FALSE(device.FirstCue("tone"));
  EXPECT_FALSE(device.FirstWaveformInfo("tone"));
  ASSERT_TRUE(this->StepUntil([&] { return device.GetCueSheetStatus("tone") != CueSheetStatus::Loading; }));
  EXPECT_EQ(device.GetCueSheetStatus("tone"), CueSheetStatus::Loaded);
  EXPECT_EQ(device.FirstCue("tone"), (engine::CueId{"tone", 0}));
  EXPECT_EQ(device.FirstWaveformInfo("tone"), (engine::WaveformInfo{kToneFrames, kRate}));
  EXPECT_EQ(device.GetCueSheetStatus("other"), CueSheetStatus::None);
  EXPECT_EQ(this->sink->Count(engine::LogLevel::Error), 0u);
}

TYPED_TEST(AudioDeviceContract, ASheetStaysUntilItsLastRegistrationIsReleased) {
  engine::AudioDevice& device = this->device();
  device.RegisterCueSheet({"tone", Tone()});
  this->LoadTone();  // the second registration
  device.ReleaseCueSheet("tone");
  EXPECT_TRUE(device.IsCueSheetLoaded("tone"));
  device.ReleaseCueSheet("tone");
  EXPECT_EQ(device.GetCueSheetStatus("tone"), CueSheetStatus::None);
  EXPECT_FALSE(device.FirstCue("tone"));
  device.ReleaseCueSheet("tone");  // one release too many does nothing

  // Released while it still loads: forgotten at once, and its load never comes back.
  device.RegisterCueSheet({"late", Tone()});
  device.ReleaseCueSheet("late");
  EXPECT_EQ(device.GetCueSheetStatus("late"), CueSheetStatus::None);
  for (int i = 0; i < 5; ++i) this->rig.Step();
  EXPECT_EQ(device.GetCueSheetStatus("late"), CueSheetStatus::None);
}

TYPED_TEST(AudioDeviceContract, BytesThatAreNoSoundFileFailAndTheFailureIsLogged) {
  engine::AudioDevice& device = this->device();
  device.RegisterCueSheet({"broken", {'n', 'o', 'p', 'e'}});
  ASSERT_TRUE(this->StepUntil([&] { return device.GetCueSheetStatus("broken") != CueSheetStatus::Loading; }));
  EXPECT_EQ(device.GetCueSheetStatus("broken"), CueSheetStatus::Failed);
  EXPECT_FALSE(device.FirstCue("broken"));
  EXPECT_FALSE(device.FirstWaveformInfo("broken"));
  EXPECT_EQ(this->sink->Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(this->sink->ContainsSubstring("Audio: cue sheet \"broken\" could not be loaded: "));
}

TYPED_TEST(AudioDeviceContract, AStartWithoutALoadedCueIsRefusedAtOnce) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  device.RegisterCueSheet({"released", Tone()});
  ASSERT_TRUE(this->StepUntil([&] { return device.IsCueSheetLoaded("released"); }));
  const engine::CueId releasedCue = *device.FirstCue("released");
  device.ReleaseCueSheet("released");

  struct Case {
    const char* name;
    std::optional<engine::CueId> cue;
  };
  for (const Case& c : {Case{"no cue", std::nullopt}, Case{"a released sheet", releasedCue},
                        Case{"a cue the sheet lacks", engine::CueId{"tone", 1}}}) {
    PlayerId player = device.CreatePlayer(true);
    if (c.cue) device.SetCue(player, *c.cue);
    device.SetStartTime(player, 300);
    PlaybackId playback = device.Start(player);
    EXPECT_NE(playback, PlaybackId::None) << c.name;
    EXPECT_EQ(device.GetStatus(playback), PlaybackStatus::Removed) << c.name;
    EXPECT_EQ(device.GetTime(playback), 300) << c.name;
    EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), 300) << c.name;
  }
  EXPECT_EQ(this->sink->Count(engine::LogLevel::Warning), 3u);
  EXPECT_TRUE(this->sink->Contains("Audio: a playback was refused because its player has no loaded cue"));

  // Unknown players start nothing; unknown playbacks read removed with times 0.
  EXPECT_EQ(device.Start(PlayerId{999}), PlaybackId::None);
  EXPECT_EQ(device.GetStatus(PlaybackId{999}), PlaybackStatus::Removed);
  EXPECT_EQ(device.GetTime(PlaybackId{999}), 0);
  EXPECT_EQ(device.GetTimeSyncedWithAudio(PlaybackId{999}), 0);
}

TYPED_TEST(AudioDeviceContract, APlaybackPlaysOnFromItsStartPositionAndIsHeardWithinTheLatency) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlayerId player = this->TonePlayer(true, 100);
  const std::int64_t playedOutAtStart = this->rig.PlayedOutMs();
  PlaybackId playback = device.Start(player);
  EXPECT_EQ(device.GetStatus(playback), PlaybackStatus::Preparing);
  EXPECT_EQ(device.GetTime(playback), 100);
  EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), 100);

  std::int64_t lastTime = 100;
  std::int64_t lastSynced = 100;
  ASSERT_TRUE(this->StepUntil([&] {
    const std::int64_t time = device.GetTime(playback);
    const std::int64_t synced = device.GetTimeSyncedWithAudio(playback);
    EXPECT_GE(time, lastTime);
    EXPECT_GE(synced, lastSynced);
    // Never more than the device has played out, heard no later than the latency after that.
    EXPECT_LE(time - 100, this->rig.PlayedOutMs() - playedOutAtStart);
    EXPECT_LE(synced, time);
    EXPECT_LE(time - synced, device.OutputLatencyMs() + 1);
    lastTime = time;
    lastSynced = synced;
    return time >= 180;
  }));
  EXPECT_EQ(device.GetStatus(playback), PlaybackStatus::Playing);
}

TYPED_TEST(AudioDeviceContract, AScheduledStartHoldsAtItsStartPositionThroughThePreDelay) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlayerId player = this->TonePlayer(true, 50);
  device.SetPreDelayTime(player, 100);
  const std::int64_t playedOutAtStart = this->rig.PlayedOutMs();
  PlaybackId playback = device.Start(player);

  this->rig.Step();
  EXPECT_EQ(device.GetStatus(playback), PlaybackStatus::Playing);  // playing from the first Update on
  ASSERT_TRUE(this->StepUntil([&] {
    const std::int64_t time = device.GetTime(playback);
    const std::int64_t sincePreDelay = this->rig.PlayedOutMs() - playedOutAtStart - 100;
    EXPECT_GE(time, 50);
    EXPECT_LE(time - 50, std::max<std::int64_t>(sincePreDelay, 0));
    EXPECT_LE(device.GetTimeSyncedWithAudio(playback), time);
    EXPECT_EQ(device.GetStatus(playback), PlaybackStatus::Playing);
    return time > 50;
  }));
  EXPECT_GE(this->rig.PlayedOutMs() - playedOutAtStart, 100);
}

TYPED_TEST(AudioDeviceContract, AStopHoldsTheTimeAndAStartFromThatTimeResumes) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlayerId player = this->TonePlayer(true);
  PlaybackId first = device.Start(player);
  ASSERT_TRUE(this->StepUntil([&] { return device.GetTime(first) >= 50; }));

  device.Stop(player);
  EXPECT_EQ(device.GetStatus(first), PlaybackStatus::Removed);
  const std::int64_t paused = device.GetTime(first);
  const std::int64_t pausedSynced = device.GetTimeSyncedWithAudio(first);
  for (int i = 0; i < 5; ++i) this->rig.Step();
  EXPECT_EQ(device.GetStatus(first), PlaybackStatus::Removed);
  EXPECT_EQ(device.GetTime(first), paused);
  EXPECT_EQ(device.GetTimeSyncedWithAudio(first), pausedSynced);

  device.SetStartTime(player, paused);
  PlaybackId resumed = device.Start(player);
  EXPECT_NE(resumed, first);
  EXPECT_EQ(device.GetTime(resumed), paused);
  ASSERT_TRUE(this->StepUntil([&] { return device.GetTime(resumed) > paused; }));
  EXPECT_EQ(device.GetStatus(resumed), PlaybackStatus::Playing);
  EXPECT_EQ(device.GetStatus(first), PlaybackStatus::Removed);

  // Stopping the one playback ends it at once too.
  device.StopPlayback(resumed);
  EXPECT_EQ(device.GetStatus(resumed), PlaybackStatus::Removed);
  const std::int64_t stopped = device.GetTime(resumed);
  for (int i = 0; i < 5; ++i) this->rig.Step();
  EXPECT_EQ(device.GetTime(resumed), stopped);
}

TYPED_TEST(AudioDeviceContract, AClipPlayedToItsEndReadsRemovedAtItsLength) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlayerId player = this->TonePlayer(true, 150);
  PlaybackId playback = device.Start(player);
  ASSERT_TRUE(this->StepUntil([&] { return device.GetStatus(playback) == PlaybackStatus::Removed; }));
  EXPECT_EQ(device.GetTime(playback), kToneMs);
  const std::int64_t synced = device.GetTimeSyncedWithAudio(playback);
  EXPECT_LE(synced, kToneMs);
  EXPECT_GE(synced, kToneMs - device.OutputLatencyMs() - 1);
  for (int i = 0; i < 5; ++i) this->rig.Step();
  EXPECT_EQ(device.GetTime(playback), kToneMs);
  EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), synced);
}

TYPED_TEST(AudioDeviceContract, ACutOffOggLastsWhatDecodesAndEndsWhereItsDataEnds) {
  // Three seconds of Ogg without its last 483 bytes: its header then states the largest frame count
  // there is, while only part of the sound decodes.
  std::vector<unsigned char> bytes = testaudio::Tone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, 2, 3 * kRate);
  ASSERT_GT(bytes.size(), 483u);
  bytes.resize(bytes.size() - 483);
  auto decoded = engine::DecodedWaveform::Decode(bytes, kRate);
  ASSERT_TRUE(decoded) << decoded.error();
  const std::int64_t frames = (*decoded)->info.sampleCount;
  ASSERT_GT(frames, 0);
  ASSERT_LT(frames, 3 * kRate);

  engine::AudioDevice& device = this->device();
  device.RegisterCueSheet({"cut", bytes});
  ASSERT_TRUE(this->StepUntil([&] { return device.GetCueSheetStatus("cut") != CueSheetStatus::Loading; }));
  ASSERT_TRUE(device.IsCueSheetLoaded("cut"));
  EXPECT_EQ(device.FirstWaveformInfo("cut"), (engine::WaveformInfo{frames, kRate}));

  // Played from a quarter second before its end, it ends there.
  const std::int64_t lengthMs = frames * 1000 / kRate;
  PlayerId player = device.CreatePlayer(true);
  device.SetCue(player, *device.FirstCue("cut"));
  device.SetStartTime(player, lengthMs - 250);
  PlaybackId playback = device.Start(player);
  ASSERT_TRUE(this->StepUntil([&] { return device.GetStatus(playback) == PlaybackStatus::Removed; }));
  EXPECT_NEAR(static_cast<double>(device.GetTime(playback)), static_cast<double>(lengthMs), 1.0);
}

TYPED_TEST(AudioDeviceContract, ALoopKeepsCountingPastTheEndOnceItIsApplied) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  struct Case {
    const char* name;
    bool loopBeforeStart;
    bool loopAfterStart;
    bool updateAll;
    bool loops;
  };
  for (const Case& c : {Case{"looping from the start", true, false, false, true},
                        Case{"looping through UpdateAll", false, true, true, true},
                        Case{"set but not applied", false, true, false, false}}) {
    PlayerId player = this->TonePlayer(true, 150);
    device.SetLoop(player, c.loopBeforeStart);
    PlaybackId playback = device.Start(player);
    if (c.loopAfterStart) device.SetLoop(player, true);
    if (c.updateAll) device.UpdateAll(player);
    ASSERT_TRUE(this->StepUntil([&] {
      return device.GetTime(playback) >= kToneMs + 50 || device.GetStatus(playback) == PlaybackStatus::Removed;
    })) << c.name;
    EXPECT_EQ(device.GetStatus(playback) == PlaybackStatus::Playing, c.loops) << c.name;
    if (!c.loops) {
      EXPECT_EQ(device.GetTime(playback), kToneMs) << c.name;
    }
    device.Stop(player);
  }
}

TYPED_TEST(AudioDeviceContract, WithoutTheSyncedTimerThereIsNoSyncedTime) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlaybackId playback = device.Start(this->TonePlayer(false));
  EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), engine::AudioDevice::kNoSyncedTime);
  ASSERT_TRUE(this->StepUntil([&] {
    EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), engine::AudioDevice::kNoSyncedTime);
    return device.GetTime(playback) > 20;
  }));
}

TYPED_TEST(AudioDeviceContract, TimesAreTakenInUpdateAndHoldUntilTheNext) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlaybackId playback = device.Start(this->TonePlayer(true));
  ASSERT_TRUE(this->StepUntil([&] { return device.GetTime(playback) > 0; }));
  const std::int64_t time = device.GetTime(playback);
  const std::int64_t synced = device.GetTimeSyncedWithAudio(playback);
  this->rig.LetTimePass();
  EXPECT_EQ(device.GetTime(playback), time);
  EXPECT_EQ(device.GetTimeSyncedWithAudio(playback), synced);
  ASSERT_TRUE(this->StepUntil([&] { return device.GetTime(playback) > time; }));
}

TYPED_TEST(AudioDeviceContract, ADisposedPlayerEndsItsPlaybacksAndIsForgotten) {
  engine::AudioDevice& device = this->device();
  this->LoadTone();
  PlayerId disposed = this->TonePlayer(true);
  PlayerId kept = this->TonePlayer(true);
  PlaybackId gone = device.Start(disposed);
  PlaybackId playing = device.Start(kept);
  this->rig.Step();
  device.DisposePlayer(disposed);
  EXPECT_EQ(device.GetStatus(gone), PlaybackStatus::Removed);
  EXPECT_EQ(device.GetTime(gone), 0);
  EXPECT_EQ(device.Start(disposed), PlaybackId::None);
  this->rig.Step();
  EXPECT_EQ(device.GetStatus(playing), PlaybackStatus::Playing);
}

TYPED_TEST(AudioDeviceContract, CategoriesStartOpenAndKeepTheirValuesInRange) {
  engine::AudioDevice& device = this->device();
  struct Case {
    float volume;
    float lowpass;
    float readVolume;
    float readLowpass;
  };
  for (const Case& c : {Case{0.25f, 0.5f, 0.25f, 0.5f}, Case{-1.0f, 3.0f, 0.0f, 1.0f}, Case{2.0f, -1.0f, 2.0f, 0.0f}}) {
    EXPECT_EQ(device.CategoryVolume("Songs"), 1.0f);
    EXPECT_EQ(device.CategoryLowpass("Songs"), 1.0f);
    device.SetCategoryVolume("Songs", c.volume);
    device.SetCategoryLowpass("Songs", c.lowpass);
    EXPECT_EQ(device.CategoryVolume("Songs"), c.readVolume);
    EXPECT_EQ(device.CategoryLowpass("Songs"), c.readLowpass);
    EXPECT_EQ(device.CategoryVolume("SE"), 1.0f);
    device.SetCategoryVolume("Songs", 1.0f);
    device.SetCategoryLowpass("Songs", 1.0f);
  }
}

}  // namespace
