/*
 * Drives the audio source frame by frame on a fake device and checks its song clock, volume,
 * loading and cancelling against what the device was asked to do. A test registers a sheet under a
 * key, places a source on it, usually steps until the load is over, and then plays, pauses or
 * stops it. Time passes in steps of kDt, so expected moments allow a frame or two of rounding. The
 * source has two clocks, the smoothed time() and timeSynced(), which follows the output, and
 * several tests check that they stay close together.
 */
#include "core/audio/addressable_audio_source.h"
#include "core/app/frame_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "tests/core/audio/audio_source_fixture.h"

namespace qylvane {
namespace {

using testing::AudioSourceFixture;
constexpr double kDt = AudioSourceFixture::kDt;
const std::string kSong = AddressableAudioSource::SongClipKey("lumen");

class AddressableAudioSourceTest : public AudioSourceFixture {};

TEST_F(AddressableAudioSourceTest, SongKeysAreFormedAsTheContentPackNamesThem) {
  EXPECT_EQ(AddressableAudioSource::SongClipKey("lumen"), "music.lumen.ogg");
}

TEST_F(AddressableAudioSourceTest, AScheduledCountInRisesFromMinus306AndThenConvergesOnTheOutput) {
  device->SetOutputLatencyMs(20);
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  LoadOver(source);
  source.PlayScheduled(3.0f, true);
  ASSERT_NE(Playback(source), nullptr);
  // The load is already over, so the whole 3 s offset goes to the device as pre-delay.
  EXPECT_EQ(Playback(source)->params.preDelayMs, 3000);

  Step();
  // The count-in starts 0.06 s earlier than the offset alone would give, and this first step has
  // already added one delta.
  EXPECT_NEAR(source.time(), -3.06 + kDt, 1e-9);
  // Count-in: one frame delta per frame, until the playing flag is seen.
  double previous = source.time();
  // Starts at 1 because the step above belongs to the count-in.
  int frames = 1;
  while (!source.IsPlaying()) {
    Step();
    ++frames;
    ASSERT_LT(frames, 400);
    // The flag is set after this frame's clock update, so this frame still counts one delta.
    EXPECT_NEAR(source.time() - previous, kDt, 1e-9) << "frame " << frames;
    previous = source.time();
  }
  // From -3.06 the count needs 3.06 s of frames to reach zero, which is when the playing flag
  // should appear.
  EXPECT_NEAR(frames * kDt, 3.06, kDt);

  // The first playing frame takes a second step; then the frame time holds until the output's time has
  // moved on by half a frame delta from its first change.
  Step();
  EXPECT_NEAR(source.time() - previous, 2 * kDt, 1e-9);
  previous = source.time();
  // A marker for an output time that has not moved yet; the tests against -99 below read it. Real
  // times here stay above about -3.
  double firstMoved = -100;
  double lastSynced = source.timeSynced();
  for (int i = 0;; ++i) {
    ASSERT_LT(i, 50);
    double before = source.time();
    Step();
    // Remembers the first output time that differs from the frame before, the point from which the
    // half-delta movement is measured.
    if (firstMoved < -99 && std::abs(source.timeSynced() - lastSynced) > 1e-6) firstMoved = source.timeSynced();
    lastSynced = source.timeSynced();
    if (firstMoved > -99 && std::abs(source.timeSynced() - firstMoved) >= kDt * 0.5) {
      // The switch-over frame: the two-stage smoothing starts from the frame-integrated time.
      const double s = source.timeSynced();
      // This simplifies to s + kDt / 1.5, the output's time plus two thirds of a frame.
      const double target = (s + kDt + s * 0.5) / 1.5;
      // The frame-integrated time weighs 0.8 and the target 0.2. With before + kDt at 1.00 and
      // target at 1.05 the result is 1.01, so the clock leans towards the output without jumping
      // to it.
      const double expected = (before + kDt + target * 0.25) / 1.25;
      EXPECT_NEAR(source.time(), expected, 1e-9);
      break;
    }
    // Until the switch-over the clock adds one frame delta per frame and ignores the output.
    EXPECT_NEAR(source.time() - before, kDt, 1e-9);
  }

  // It then follows the output closely and never goes back.
  previous = source.time();
  for (int i = 0; i < 3 * 64; ++i) {
    Step();
    EXPECT_GE(source.time(), previous);
    previous = source.time();
  }
  EXPECT_NEAR(source.time(), source.timeSynced(), 2 * kDt);
  // The output's song time is the device clock less the voice's start, the 3 s pre-delay and the
  // 20 ms latency. Five seconds after the start it reads 1.98.
  EXPECT_NEAR(source.timeSynced(), device->Clock() - Playback(source)->voice.startedAt - 3.0 - 0.02, 0.002);
}

TEST_F(AddressableAudioSourceTest, AResumeHoldsAtItsStartTimeUntilPlayingAndThenAdvances) {
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  LoadOver(source);
  source.SetStartTime(42.0);
  // With false as the second argument there is no negative count-in: the clock rests on the start
  // position instead.
  source.PlayScheduled(3.0f, false);
  EXPECT_EQ(Playback(source)->params.startTimeMs, 42000);

  int frames = 0;
  while (!source.IsPlaying()) {
    Step();
    ++frames;
    ASSERT_LT(frames, 400);
    // The frame that raises the flag is left out, so the check covers the waiting frames alone.
    if (!source.IsPlaying()) {
      EXPECT_EQ(source.time(), 42.0) << "frame " << frames;
    }
  }
  EXPECT_NEAR(frames * kDt, 3.06, kDt);
  StepFor(2.0);
  // Two seconds from 42 would give 44; the bound leaves 0.1 s for the clock to settle.
  EXPECT_GT(source.time(), 43.9);
  EXPECT_NEAR(source.time(), source.timeSynced(), 2 * kDt);
}

TEST_F(AddressableAudioSourceTest, ATwelveSecondOffsetWaitsFirstAndHandsOverWhatRemains) {
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  LoadOver(source);
  const double calledAt = world.time().timeSinceLevelLoad();
  source.PlayScheduled(12.0f, true);
  ASSERT_TRUE(StepUntil([&] { return device->StartCount() > 0; }));
  const double waited = world.time().timeSinceLevelLoad() - calledAt;
  // The device is given at most 9.99 s of pre-delay, so the source itself waits out 12 - 9.99 =
  // 2.01 s first.
  EXPECT_NEAR(waited, 2.01, kDt);
  const std::int64_t preDelay = Playback(source)->params.preDelayMs;
  EXPECT_LE(preDelay, 9990);
  // The remainder comes from the time really waited. If frame rounding makes the wait 2.015 s, the
  // device gets 9985 ms and the sound still comes at 12 s.
  EXPECT_NEAR(static_cast<double>(preDelay), (12.0 - waited) * 1000, 1.0);
}

TEST_F(AddressableAudioSourceTest, APlainPlayWithTheSyncedTimerReadsThePlainPlaybackTime) {
  device->SetOutputLatencyMs(40);
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  LoadOver(source);
  source.Play();
  // A plain play of a loaded sheet is playing as soon as the call returns, with no step between.
  EXPECT_TRUE(source.IsPlaying());
  StepFor(1.0);
  // The casts repeat the path from whole milliseconds through float seconds to double, so exact
  // equality can be asked for. The 40 ms latency is not taken off.
  EXPECT_EQ(source.time(), static_cast<double>(static_cast<float>(device->GetTime(source.playback())) / 1000.0f));
  EXPECT_NEAR(source.time(), 1.0, kDt);
}

TEST_F(AddressableAudioSourceTest, DestroyingTheSourceThatSwitchedTheSyncedTimerOnSwitchesItOff) {
  world.Create("frame clock").AddComponent<FrameControl>();
  AddSheet(kSong);
  auto& synced = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  auto& plain = Place(kSong);
  Step();
  EXPECT_TRUE(synced.systemSyncedTimerSet());
  EXPECT_TRUE(FrameControl::UseSyncedTimer());
  engine::Destroy(&plain.gameObject());
  Step();
  EXPECT_TRUE(FrameControl::UseSyncedTimer()) << "only the source that switched it on switches it off";
  // The id is copied first because the source is gone after the Destroy below.
  const engine::PlayerId player = synced.player();
  engine::Destroy(&synced.gameObject());
  // No step comes between, so the switch, the player and the sheet registration must all be given
  // up within Destroy.
  EXPECT_FALSE(FrameControl::UseSyncedTimer());
  EXPECT_EQ(device->FindPlayer(player), nullptr);
  EXPECT_EQ(device->CueSheetRegistrations(kSong), 0);
}

TEST_F(AddressableAudioSourceTest, AVolumeRampOverNoTimeSetsTheVolumeInTheCall) {
  AddSheet(kSong);
  auto& source = Place(kSong);
  LoadOver(source);
  source.VolumeTo(0.5f, 0);
  EXPECT_EQ(source.Volume(), 0.5f);
  // The device's player is checked too, since a value kept in the source alone would not be heard.
  EXPECT_EQ(device->FindPlayer(source.player())->volume, 0.5f);
}

TEST_F(AddressableAudioSourceTest, AVolumeRampReachesItsTargetAndANewRampReplacesTheOld) {
  AddSheet(kSong);
  auto& source = Place(kSong);
  LoadOver(source);
  source.VolumeTo(0.0f, 1.0f);
  StepFor(0.5);
  EXPECT_NEAR(source.Volume(), 0.5f, 0.02f);
  // The new ramp starts from about 0.5, where the old one stands. If the old one went on as well,
  // it would pull the volume towards 0.
  source.VolumeTo(0.8f, 0.5f);
  StepFor(1.0);
  EXPECT_EQ(source.Volume(), 0.8f);
}

TEST_F(AddressableAudioSourceTest, ClipLengthIsSamplesOverRateAndZeroWithoutARate) {
  const std::vector<std::pair<engine::WaveformInfo, float>> cases = {
      {{1323000, 44100}, 30.0f}, {{1330000, 44100}, 1330000.0f / 44100.0f}, {{1000, 0}, 0.0f}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string key = "music.len" + std::to_string(i) + ".ogg";
    engine::testing::FakeAudioDevice::CueSheetScript script;
    script.waveform = cases[i].first;
    AddSheet(key, script);
    auto& source = Place(key, [](AddressableAudioSource& s) { s.needClipLength = true; });
    LoadOver(source);
    EXPECT_FLOAT_EQ(source.ClipLength(), cases[i].second) << key;
  }
  AddSheet(kSong);
  auto& unmeasured = Place(kSong);
  LoadOver(unmeasured);
  // A source that did not ask for its clip length reports -1, which keeps unmeasured apart from
  // the 0 of a missing rate.
  EXPECT_EQ(unmeasured.ClipLength(), -1.0f);
}

TEST_F(AddressableAudioSourceTest, AFailedSheetLeavesPlaysWaitingAndReportsTheFailure) {
  provider->AddFailure(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.playOnAwake = true; });
  StepFor(0.5);
  EXPECT_TRUE(source.IsFailed());
  EXPECT_FALSE(source.loadOver());
  EXPECT_FALSE(source.IsPlaying());
  // A failed load reports no progress, and the play asked for on awake never reaches the device.
  EXPECT_EQ(source.LoadProgress(), 0.0f);
  EXPECT_EQ(device->StartCount(), 0);
}

TEST_F(AddressableAudioSourceTest, TheEmptyClipPausesAndKeepsTheKeyWhileANewKeyReplacesTheSheet) {
  AddSheet(kSong);
  const std::string other = AddressableAudioSource::SongClipKey("tidewalk");
  AddSheet(other);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.playOnAwake = true; });
  ASSERT_TRUE(StepUntil([&] { return source.IsPlaying(); }));
  source.SetClip("");
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Clip(), kSong);
  EXPECT_EQ(device->CueSheetRegistrations(kSong), 1);

  source.SetClip(other);
  EXPECT_EQ(source.Clip(), other);
  // The key changes in the call, but the old sheet's registration is checked after the new load
  // has finished.
  LoadOver(source);
  EXPECT_EQ(device->CueSheetRegistrations(kSong), 0);
  EXPECT_EQ(device->CueSheetRegistrations(other), 1);
}

TEST_F(AddressableAudioSourceTest, TwoFadeInsInARowEndAtTheSameVolume) {
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) {
    s.fadeInTime = 0.5f;
    s.volume = 0.8f;
  });
  LoadOver(source);
  source.Play();
  // The fade-in puts the volume at 0 inside Play, so the target of 0.8 has to be known apart from
  // the current volume. A second fade that aimed at a lowered value would end too quiet.
  EXPECT_EQ(source.Volume(), 0.0f);
  StepFor(1.0);
  EXPECT_EQ(source.Volume(), 0.8f);
  source.Replay();
  StepFor(1.0);
  EXPECT_EQ(source.Volume(), 0.8f);
  // The value given to the playback must match as well, not just the one the source reports.
  EXPECT_EQ(Playback(source)->params.volume, 0.8f);
}

TEST_F(AddressableAudioSourceTest, StopReleasesTheClipAndAKillingSourceDestroysItsObject) {
  AddSheet(kSong);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.killOnOver = true; });
  LoadOver(source);
  source.Play();
  // The weak reference is taken while the object exists; after Stop the source must not be
  // touched, because its object has been destroyed.
  engine::Ref<engine::GameObject> object(&source.gameObject());
  source.Stop();
  EXPECT_FALSE(object);
  EXPECT_EQ(device->CueSheetRegistrations(kSong), 0);
  Step();
  // The device's registration is gone at once, while the store's key is looked at after one more
  // frame.
  EXPECT_FALSE(world.runtime().Get<AssetStore>().Contains(kSong));
}

// --- Mended faults ---

// Keeps what the source asked of the device, before the device clamps it.
class RecordingDevice : public engine::testing::FakeAudioDevice {
 public:
  // Notes the raw value before passing it on, so a negative request would show here even though
  // playback goes on as on the plain fake.
  void SetPreDelayTime(engine::PlayerId player, std::int64_t milliseconds) override {
    preDelays.push_back(milliseconds);
    engine::testing::FakeAudioDevice::SetPreDelayTime(player, milliseconds);
  }
  std::vector<std::int64_t> preDelays;
};

TEST_F(AddressableAudioSourceTest, AScheduledPlayWhoseLoadOutlastedTheOffsetStartsWithoutNegativeDelay) {
  auto recording = std::make_unique<RecordingDevice>();
  RecordingDevice* rec = recording.get();
  world.runtime().Get<engine::AudioService>().Install(std::move(recording));
  // The service now owns the device. The fixture's pointer is moved to it so that later checks
  // read the device in use.
  device = rec;
  engine::testing::FakeAudioDevice::CueSheetScript slow;
  // The load takes 4 s against an offset of 3 s, so about -1 s remains when the sheet is ready;
  // the request has to be 0.
  slow.loadDelay = 4.0;
  AddSheet(kSong, slow);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  Step();
  source.PlayScheduled(3.0f, true);
  ASSERT_TRUE(StepUntil([&] { return device->StartCount() > 0; }));
  ASSERT_EQ(rec->preDelays.size(), 1u);
  EXPECT_EQ(rec->preDelays[0], 0);
  ASSERT_TRUE(StepUntil([&] { return source.IsPlaying(); }));
}

TEST_F(AddressableAudioSourceTest, PauseAndStopCancelAPendingScheduledStart) {
  struct Case {
    const char* name;
    float offset;  // 12 s: the call comes before the device start; 3 s: after it, before playing
    bool stop;
  };
  // One second after the call a 12 s start is still held by the source, while a 3 s start is
  // already in the device's pre-delay. Both places need their own cancelling.
  for (const Case& c : {Case{"pause before start", 12, false}, Case{"pause in pre-delay", 3, false},
                        Case{"stop before start", 12, true}, Case{"stop in pre-delay", 3, true}}) {
    const std::string key = std::string("music.") + c.name + ".ogg";
    AddSheet(key);
    auto& source = Place(key, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
    LoadOver(source);
    const int startsBefore = device->StartCount();
    source.PlayScheduled(c.offset, true);
    StepFor(1.0);
    c.stop ? source.Stop() : source.Pause();
    // Fifteen seconds run past both offsets, so a start that had merely been postponed would show
    // up.
    StepFor(15.0);
    EXPECT_FALSE(source.IsPlaying()) << c.name;
    // 9.99 s is the longest pre-delay: above it the cancel came before any device start, so none
    // is counted; below it the one start had been made.
    EXPECT_EQ(device->StartCount() - startsBefore, c.offset > 9.99f ? 0 : 1) << c.name;
    EXPECT_EQ(device->GetStatus(source.playback()), engine::PlaybackStatus::Removed) << c.name;
    // Cancelling also takes the clock back from the count-in to the start position.
    EXPECT_EQ(source.time(), source.StartTime()) << c.name;
  }
}

TEST_F(AddressableAudioSourceTest, APlayDuringAFadeIsNotLeftQuiet) {
  struct Case {
    const char* name;
    float fadeIn, fadeOut;
    bool pauseFirst;  // a fade-out is running when Play comes
  };
  // The cases leave the volume part-way through a fade when Play comes. In the first, Pause begins
  // a 1 s fade-out from 0.8, and half a second later the volume is about 0.4.
  for (const Case& c : {Case{"play during fade-out", 0, 1, true}, Case{"play during fade-in", 1, 0, false},
                        Case{"fade-out during fade-in, then play", 1, 1, true}}) {
    const std::string key = std::string("music.") + c.name + ".ogg";
    AddSheet(key);
    auto& source = Place(key, [&](AddressableAudioSource& s) {
      s.fadeInTime = c.fadeIn;
      s.fadeOutTime = c.fadeOut;
      s.volume = 0.8f;
    });
    LoadOver(source);
    source.Play();
    StepFor(0.5);
    if (c.pauseFirst) {
      source.Pause();
      StepFor(0.5);
    }
    source.Play();
    // Three seconds outlast the longest fade of 1 s, so what is read below is the settled volume.
    StepFor(3.0);
    EXPECT_TRUE(source.IsPlaying()) << c.name;
    EXPECT_EQ(source.Volume(), 0.8f) << c.name;
    ASSERT_NE(Playback(source), nullptr) << c.name;
    EXPECT_EQ(Playback(source)->status, engine::PlaybackStatus::Playing) << c.name;
    EXPECT_EQ(Playback(source)->params.volume, 0.8f) << c.name;
  }
}

TEST_F(AddressableAudioSourceTest, IsPlayingComesWithTheSoundAndTheSongClockNeverGoesBack) {
  struct Case {
    const char* name;
    float offset;
    double loadDelay;  // seconds of loading after the call; negative: loaded before it
    bool timeBeforePlay;
  };
  // The cases cross the offset with the load time, because the start can be held up by the load,
  // by the source's own wait or by both.
  for (const Case& c : {Case{"loaded, 3 s", 3, -1, true}, Case{"loaded, 12 s", 12, -1, true},
                        Case{"load shorter than the offset", 3, 1, true}, Case{"load outlasts the offset", 3, 4, true},
                        Case{"load outlasts a 12 s offset", 12, 13, true}, Case{"resume, 12 s", 12, -1, false}}) {
    const std::string key = std::string("music.") + c.name + ".ogg";
    engine::testing::FakeAudioDevice::CueSheetScript script;
    script.loadDelay = std::max(c.loadDelay, 0.0);
    AddSheet(key, script);
    auto& source = Place(key, [](AddressableAudioSource& s) {
      s.useSyncedTimer = true;
      s.fadeInTime = 0.5f;
      s.volume = 0.8f;
    });
    if (c.loadDelay < 0) LoadOver(source);
    const double startTime = c.timeBeforePlay ? 0.0 : 42.0;
    source.SetStartTime(startTime);
    source.PlayScheduled(c.offset, c.timeBeforePlay);

    // Lower than any count-in here, the longest being about -12, so the first comparison passes.
    double previousTime = -1000;
    double previousSynced = -1000;
    double audibleAt = -1;
    double playingAt = -1;
    // The run is long enough for the slowest case, whose load takes 13 s, and for some playing
    // after it.
    for (int frame = 0; frame < 64 * 25; ++frame) {
      Step();
      // The moment of first sound is the voice's start plus its pre-delay: a start at 1.0 with
      // 3000 ms is heard at 4.0. It is recorded once.
      if (audibleAt < 0 && Playback(source))
        audibleAt = Playback(source)->voice.startedAt + Playback(source)->params.preDelayMs / 1000.0;
      if (playingAt < 0 && source.IsPlaying()) {
        playingAt = device->Clock();
        // The count has come up to the start position, and the fade-in begins with the flag.
        EXPECT_NEAR(source.time(), startTime, 2 * kDt) << c.name;
        EXPECT_LT(source.Volume(), 0.8f) << c.name;
      }
      // Starting the fade-in at the call would use it up in the silent pre-delay, so the volume
      // has to stay at 0.8 until the flag.
      if (playingAt < 0) {
        EXPECT_EQ(source.Volume(), 0.8f) << c.name << ": faded before playing";
      }
      // Standing still is allowed, going back is not. The assertion ends the test at the first bad
      // frame.
      ASSERT_GE(source.time(), previousTime) << c.name << ", frame " << frame;
      ASSERT_GE(source.timeSynced(), previousSynced) << c.name << ", frame " << frame;
      previousTime = source.time();
      previousSynced = source.timeSynced();
    }
    ASSERT_GE(audibleAt, 0) << c.name;
    ASSERT_GE(playingAt, 0) << c.name;
    // The flag follows the sound by the fixed margin, whatever mix of loading and waiting came
    // before.
    EXPECT_NEAR(playingAt, audibleAt + AddressableAudioSource::kScheduleMargin, kDt) << c.name;
    EXPECT_NEAR(source.time(), source.timeSynced(), 2 * kDt) << c.name;
    // The source is removed so that the next case runs without it.
    engine::Destroy(&source.gameObject());
    Step();
  }
}

TEST_F(AddressableAudioSourceTest, APauseDuringTheLoadStopsThePendingStart) {
  for (bool scheduled : {false, true}) {
    const std::string key = scheduled ? "music.scheduled.ogg" : "music.plain.ogg";
    engine::testing::FakeAudioDevice::CueSheetScript slow;
    slow.loadDelay = 1.0;
    AddSheet(key, slow);
    auto& source = Place(key, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
    Step();  // the source starts loading
    // Makes sure the pause below really falls within the load.
    ASSERT_FALSE(source.loadOver());
    const int startsBefore = device->StartCount();
    scheduled ? source.PlayScheduled(3.0f, true) : source.Play();
    Step();
    source.Pause();
    // Six seconds cover the 1 s load and the 3 s offset, so a start left pending would have
    // happened by then.
    StepFor(6.0);
    EXPECT_TRUE(source.loadOver()) << key;
    EXPECT_FALSE(source.IsPlaying()) << key;
    EXPECT_EQ(device->StartCount() - startsBefore, 0) << key;
  }
}

TEST_F(AddressableAudioSourceTest, ASecondPlayReplacesTheFirst) {
  struct Case {
    const char* name;
    bool loadFirst;  // the second call comes while the first plays, else both wait for the load
    bool scheduledFirst;
  };
  for (const Case& c : {Case{"two plays during the load", false, false}, Case{"a play while playing", true, false},
                        Case{"a play during a scheduled start's load", false, true},
                        Case{"a play while a scheduled start plays", true, true}}) {
    const std::string key = std::string("music.") + c.name + ".ogg";
    engine::testing::FakeAudioDevice::CueSheetScript slow;
    slow.loadDelay = 0.5;
    AddSheet(key, slow);
    auto& source = Place(key, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
    Step();  // the source starts loading
    const int startsBefore = device->StartCount();
    if (c.loadFirst) LoadOver(source);
    c.scheduledFirst ? source.PlayScheduled(3.0f, true) : source.Play();
    // Four seconds pass the 3 s pre-delay and its margin, so the scheduled start is playing when
    // the second call comes.
    if (c.loadFirst) StepFor(4.0);
    // Read before the second Play, which gives the source another playback. While the load is
    // still running, no playback has been started yet.
    const engine::PlaybackId first = source.playback();
    source.Play();
    StepFor(1.0);
    ASSERT_TRUE(source.IsPlaying()) << c.name;
    int playing = 0;
    for (engine::PlaybackId id : {first, source.playback()})
      if (device->GetStatus(id) == engine::PlaybackStatus::Playing) ++playing;
    // Two equal ids would be counted twice, so 1 shows both that the old sound has stopped and
    // that the second play got a new id.
    EXPECT_EQ(playing, 1) << c.name;
    EXPECT_EQ(device->GetStatus(source.playback()), engine::PlaybackStatus::Playing) << c.name;
    // With the sheet loaded both calls reach the device. During the load the second call takes the
    // first one's place, so a single start is made.
    EXPECT_EQ(device->StartCount() - startsBefore, c.loadFirst ? 2 : 1) << c.name;
    engine::Destroy(&source.gameObject());
    Step();
  }
}

TEST_F(AddressableAudioSourceTest, PastTheClipsEndTheSongClockRunsOnInSilence) {
  engine::testing::FakeAudioDevice::CueSheetScript shortClip;
  // 44100 samples at 44100 per second.
  shortClip.waveform = engine::WaveformInfo{44100, 44100};  // 1 s
  AddSheet(kSong, shortClip);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.useSyncedTimer = true; });
  LoadOver(source);
  source.PlayScheduled(3.0f, true);
  ASSERT_TRUE(StepUntil([&] { return source.IsPlaying(); }));
  // The limit of 128 frames is well above the clip's 1 s, so a flag that never falls fails the
  // test.
  ASSERT_TRUE(StepUntil([&] { return !source.IsPlaying(); }, 128));
  EXPECT_NEAR(source.timeSynced(), 1.0, 0.002);
  double previousTime = source.time();
  double previousSynced = source.timeSynced();
  for (int i = 0; i < 64; ++i) {
    Step();
    // Both clocks now move by frame deltas alone, with no jump at the moment when the output stops
    // giving a time.
    EXPECT_NEAR(source.time() - previousTime, kDt, 1e-9);
    EXPECT_NEAR(source.timeSynced() - previousSynced, kDt, 1e-9);
    previousTime = source.time();
    previousSynced = source.timeSynced();
  }
  // Sixty-four steps of kDt add about 1 s to the 1.0 at which the clip ended.
  EXPECT_NEAR(source.timeSynced(), 2.0, 2 * kDt);
  EXPECT_NEAR(source.time(), source.timeSynced(), 2 * kDt);
}

TEST_F(AddressableAudioSourceTest, ASheetTheDeviceCannotDecodeCannotPlay) {
  engine::testing::FakeAudioDevice::CueSheetScript broken;
  broken.fail = true;
  AddSheet(kSong, broken);
  auto& source = Place(kSong, [](AddressableAudioSource& s) { s.playOnAwake = true; });
  // Before the load has run nothing is known to be wrong, so the answer is still false.
  EXPECT_FALSE(source.CannotPlay());
  StepFor(0.5);
  EXPECT_TRUE(source.CannotPlay());
  // The two failures are kept apart: IsFailed is about the asset, while CannotPlay also covers a
  // sheet the device rejects. A caller waiting for playback needs the wider one.
  EXPECT_FALSE(source.IsFailed()) << "the asset itself loaded";
  EXPECT_FALSE(source.loadOver());
  EXPECT_EQ(device->StartCount(), 0);

  const std::string missing = AddressableAudioSource::SongClipKey("missing");
  // Here the asset itself fails to load, and CannotPlay has to report that case as well.
  provider->AddFailure(missing);
  auto& failed = Place(missing);
  StepFor(0.5);
  EXPECT_TRUE(failed.CannotPlay());
}

}  // namespace
}  // namespace qylvane
