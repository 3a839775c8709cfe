/*
 * Checks an audio device that plays nothing and whose time moves only through AdvanceClock. A test
 * scripts a cue sheet, registers it and calls Update to load it, then creates a player, sets its
 * cue and starts it. Starting gives a playback with its own copy of the player's settings, whose
 * status and time are then read back. Clock values and sheet delays are in seconds, while start
 * times, pre-delays, latency and playback times are in milliseconds.
 */
#include "engine/testing/fake_audio_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_service.h"
#include "engine/core/runtime.h"
#include "tests/engine/audio/sound_bytes.h"

namespace {

using engine::CueSheetStatus;
using engine::PlaybackStatus;

class FakeAudioDeviceTest : public ::testing::Test {
 protected:
  FakeAudioDeviceTest() {
    runtime_.log().AddSink(sink_);
    runtime_.log().SetStderr(false);
  }

  // A loaded sheet of `seconds` at 44 100 Hz and a player set to its first cue.
  engine::PlayerId LoadedPlayer(bool synced, double seconds = 30.0) {
    // The script holds the delay, whether the load fails, and the length in samples with the rate.
    // 30 s gives 30 x 44100 = 1323000 samples, and the cast comes after the product so that
    // fractions of a second count.
    device_.ScriptCueSheet("song", {0, false, engine::WaveformInfo{static_cast<std::int64_t>(seconds * 44100), 44100}});
    device_.RegisterCueSheet({"song", {}});
    // Even a delay of 0 needs an Update before the sheet is loaded. Without it FirstCue would be
    // empty when it is dereferenced below.
    device_.Update();
    engine::PlayerId player = device_.CreatePlayer(synced);
    device_.SetCue(player, *device_.FirstCue("song"));
    return player;
  }

  // Declared before the device, so the runtime is built before it and outlives it.
  engine::Runtime runtime_;
  std::shared_ptr<engine::CapturingLogSink> sink_ = std::make_shared<engine::CapturingLogSink>();
  engine::testing::FakeAudioDevice device_;
};

TEST_F(FakeAudioDeviceTest, ASheetLoadsAfterItsScriptedDelayInALaterUpdate) {
  device_.ScriptCueSheet("song", {0.5, false, engine::WaveformInfo{1330000, 44100}});
  device_.RegisterCueSheet({"song", {}});
  EXPECT_EQ(device_.GetCueSheetStatus("song"), CueSheetStatus::Loading);
  // Half of the delay: the sheet is still loading and has neither a cue nor a waveform. The second
  // 0.25 s brings the clock to exactly 0.5, which is enough.
  device_.AdvanceClock(0.25);
  device_.Update();
  EXPECT_FALSE(device_.IsCueSheetLoaded("song"));
  EXPECT_FALSE(device_.FirstCue("song"));
  EXPECT_FALSE(device_.FirstWaveformInfo("song"));

  device_.AdvanceClock(0.25);
  EXPECT_EQ(device_.GetCueSheetStatus("song"), CueSheetStatus::Loading);  // only an Update moves it on
  device_.Update();
  EXPECT_TRUE(device_.IsCueSheetLoaded("song"));
  EXPECT_EQ(device_.FirstCue("song"), (engine::CueId{"song", 0}));
  EXPECT_EQ(device_.FirstWaveformInfo("song"), (engine::WaveformInfo{1330000, 44100}));
  EXPECT_EQ(device_.GetCueSheetStatus("other"), CueSheetStatus::None);
}

TEST_F(FakeAudioDeviceTest, AScriptedFailureFailsAfterItsDelayWhateverTheBytes) {
  // Real tone data is registered, so the failure comes from the script and not from empty bytes.
  const auto tone = testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 100);
  device_.ScriptCueSheet("scripted", {0.5, true, std::nullopt});
  device_.RegisterCueSheet({"scripted", tone});
  device_.Update();
  EXPECT_EQ(device_.GetCueSheetStatus("scripted"), CueSheetStatus::Loading);
  device_.AdvanceClock(0.5);
  device_.Update();
  EXPECT_EQ(device_.GetCueSheetStatus("scripted"), CueSheetStatus::Failed);
  EXPECT_FALSE(device_.FirstCue("scripted"));
  EXPECT_TRUE(
      sink_->Contains(engine::LogLevel::Error, "Audio: cue sheet \"scripted\" could not be loaded: scripted failure"));
}

TEST_F(FakeAudioDeviceTest, RegistrationsAreCountedPerName) {
  device_.RegisterCueSheet({"tone", testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 100)});
  // Registering a name again raises its count even though the bytes differ.
  device_.RegisterCueSheet({"tone", {}});
  EXPECT_EQ(device_.CueSheetRegistrations("tone"), 2);
  device_.ReleaseCueSheet("tone");
  EXPECT_EQ(device_.CueSheetRegistrations("tone"), 1);
  device_.ReleaseCueSheet("tone");
  // One release more than there were registrations: the count stays at 0 and does not go negative.
  device_.ReleaseCueSheet("tone");
  EXPECT_EQ(device_.CueSheetRegistrations("tone"), 0);
}

TEST_F(FakeAudioDeviceTest, APlaybackFollowsTheClockAfterItsPreDelayAndTheSyncedTimeLagsByTheLatency) {
  device_.SetOutputLatencyMs(100);
  // A 45 s clip started at 42000 ms has 3 s left. With 2 s of pre-delay the playback ends at clock
  // 5.
  engine::PlayerId player = LoadedPlayer(true, 45.0);
  device_.SetStartTime(player, 42000);
  device_.SetPreDelayTime(player, 2000);
  engine::PlaybackId playback = device_.Start(player);
  // The playback stays in preparation until the first Update after Start, which is why the table
  // begins with an advance of 0.
  EXPECT_EQ(device_.GetStatus(playback), PlaybackStatus::Preparing);

  // Each row advances the clock by seconds, updates, and then gives the expected status and times
  // in milliseconds.
  struct Step {
    double advance;
    PlaybackStatus status;
    std::int64_t time;
    std::int64_t synced;
  };
  // The advances add up to clocks 0, 1.5, 2, 2.0625, 2.5, 4.9375, 5 and 6. Until clock 2 the
  // pre-delay holds the time at 42000. At 2.0625 it is 42062, the half millisecond cut off, and
  // the synced time stays at 42000 because it does not fall below the start. At 2.5 the lag of 100
  // shows in full: 42500 and 42400. At 5 the clip ends, and both times freeze.
  const Step steps[] = {
      {0.0, PlaybackStatus::Playing, 42000, 42000},    {1.5, PlaybackStatus::Playing, 42000, 42000},
      {0.5, PlaybackStatus::Playing, 42000, 42000},    {0.0625, PlaybackStatus::Playing, 42062, 42000},
      {0.4375, PlaybackStatus::Playing, 42500, 42400}, {2.4375, PlaybackStatus::Playing, 44937, 44837},
      {0.0625, PlaybackStatus::Removed, 45000, 44900}, {1.0, PlaybackStatus::Removed, 45000, 44900},
  };
  for (const auto& s : steps) {
    device_.AdvanceClock(s.advance);
    device_.Update();
    SCOPED_TRACE(device_.Clock());
    EXPECT_EQ(device_.GetStatus(playback), s.status);
    EXPECT_EQ(device_.GetTime(playback), s.time);
    EXPECT_EQ(device_.GetTimeSyncedWithAudio(playback), s.synced);
  }
}

TEST_F(FakeAudioDeviceTest, ParametersApplyToTheNextStartAndToRunningPlaybacksOnlyThroughUpdateAll) {
  engine::PlayerId player = LoadedPlayer(true, 1.0);
  device_.SetVolume(player, 0.5f);
  device_.SetCategory(player, "Songs");
  engine::PlaybackId playback = device_.Start(player);
  // Changes the player only. The running playback keeps the 0.5 it was started with until
  // UpdateAll copies the new settings over.
  device_.SetVolume(player, 0.25f);
  device_.SetLoop(player, true);
  EXPECT_EQ(device_.FindPlayback(playback)->params.volume, 0.5f);
  EXPECT_FALSE(device_.FindPlayback(playback)->params.loop);
  EXPECT_EQ(device_.FindPlayback(playback)->params.category, "Songs");

  device_.UpdateAll(player);
  EXPECT_EQ(device_.FindPlayback(playback)->params.volume, 0.25f);
  EXPECT_TRUE(device_.FindPlayback(playback)->params.loop);
  // Looping now: the playback keeps counting past the end of its one-second clip.
  device_.AdvanceClock(2.5);
  device_.Update();
  EXPECT_EQ(device_.GetStatus(playback), PlaybackStatus::Playing);
  // The time is not wrapped into the clip: 2.5 s of looping a 1 s clip reads 2500, not 500.
  EXPECT_EQ(device_.GetTime(playback), 2500);
}

TEST_F(FakeAudioDeviceTest, StopAndStopPlaybackRemoveAtOnceAndFreezeTheTime) {
  engine::PlayerId player = LoadedPlayer(true);
  engine::PlaybackId a = device_.Start(player);
  device_.AdvanceClock(1.0);
  // No Update follows, so the removal comes from Stop itself. The time stays at the 1000 ms
  // reached here while the clock goes on.
  device_.Stop(player);
  EXPECT_EQ(device_.GetStatus(a), PlaybackStatus::Removed);
  device_.AdvanceClock(1.0);
  EXPECT_EQ(device_.GetTime(a), 1000);

  engine::PlaybackId b = device_.Start(player);
  EXPECT_EQ(device_.GetStatus(a), PlaybackStatus::Removed);  // forgotten, still reads removed
  device_.StopPlayback(b);
  EXPECT_EQ(device_.GetStatus(b), PlaybackStatus::Removed);
  EXPECT_EQ(device_.StartCount(), 2);
}

TEST_F(FakeAudioDeviceTest, AStartAlignedToAnotherPlaybackBeginsWhereThatOnePlaysTheMomentAskedFor) {
  // A song from 2 s into its clip with a pre-delay of 0.5 s, started at clock 1: it plays its second 2
  // at clock 1.5, so its second 3 at 2.5.
  const engine::PlayerId songPlayer = LoadedPlayer(true);
  device_.AdvanceClock(1.0);
  device_.SetStartTime(songPlayer, 2000);
  device_.SetPreDelayTime(songPlayer, 500);
  const engine::PlaybackId song = device_.Start(songPlayer);
  struct Case {
    const char* what;
    engine::PlaybackId reference;
    double position;
    // Must not decrease from case to case, because the loop turns it into an advance from the
    // current clock, and going back would make that negative.
    double startAt;  // clock of the start (the cases in clock order)
    double firstAt;  // clock of its first sample
  };
  // In the first case second 3 is due at 1 + 0.5 + (3 - 2) = 2.5, so a start at 1.2 waits. In the
  // second, second 2.1 was due at 1.6 and the start comes at 3, so it begins at once. Without a
  // reference the position is ignored.
  const Case cases[] = {
      {"a moment to come", song, 3.0, 1.2, 2.5},
      {"a moment already played out: at once", song, 2.1, 3.0, 3.0},
      {"no reference: as usual", engine::PlaybackId::None, 3.0, 3.5, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_.AdvanceClock(c.startAt - device_.Clock());
    const engine::PlayerId hit = device_.CreatePlayer(false);
    device_.SetCue(hit, *device_.FirstCue("song"));
    device_.SetStartAlignment(hit, c.reference, c.position);
    const engine::PlaybackId played = device_.Start(hit);
    // Stops 0.1 s after the expected first sample, so a correct start reads 100 ms. A start at the
    // wrong moment would give another number.
    device_.AdvanceClock(c.firstAt + 0.1 - device_.Clock());
    device_.Update();
    EXPECT_EQ(device_.GetTime(played), 100);
    device_.DisposePlayer(hit);
  }
}

TEST_F(FakeAudioDeviceTest, InstalledInTheServiceItIsTheDeviceTheGamePlaysOn) {
  auto& audio = runtime_.Get<engine::AudioService>();
  // From here the test works on the device inside the service and leaves the fixture's own one
  // alone. The returned reference is needed for the script and clock calls.
  engine::testing::FakeAudioDevice& fake = engine::testing::FakeAudioDevice::InstallIn(audio);
  EXPECT_EQ(&audio.Device(), &fake);
  fake.ScriptCueSheet("song", {1.0, false, engine::WaveformInfo{44100, 44100}});
  audio.Device().RegisterCueSheet({"song", {}});
  // Updating the service must update its device as well. The sheet still loads only once the clock
  // has covered its delay of 1 s.
  audio.Update();
  EXPECT_EQ(audio.Device().GetCueSheetStatus("song"), CueSheetStatus::Loading);
  fake.AdvanceClock(1.0);
  audio.Update();
  EXPECT_TRUE(audio.Device().IsCueSheetLoaded("song"));
}

TEST_F(FakeAudioDeviceTest, ADisposedPlayerIsForgottenWithItsPlaybacks) {
  engine::PlayerId player = LoadedPlayer(true);
  engine::PlaybackId playback = device_.Start(player);
  device_.DisposePlayer(player);
  // Old ids can still be asked about after the disposal: the player is not found, its playback
  // reads removed, and a start gives None.
  EXPECT_EQ(device_.FindPlayer(player), nullptr);
  EXPECT_EQ(device_.GetStatus(playback), PlaybackStatus::Removed);
  EXPECT_EQ(device_.GetTime(playback), 0);
  EXPECT_EQ(device_.Start(player), engine::PlaybackId::None);
}

}  // namespace
