/*
 * Checks which device AudioService runs and when it updates it. Until another device is installed
 * it plays through a silent one, whose playback times follow the runtime's clock. The tests
 * register a cue sheet, let an update run, and only then look up a cue and start a player.
 */
#include "engine/audio/audio_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/testing/fake_audio_device.h"
#include "engine/testing/test_world.h"
#include "tests/engine/audio/sound_bytes.h"

namespace {

// Two seconds at 22 050 Hz, so that no step below reaches its end.
std::vector<unsigned char> TwoSecondTone() {
  return testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 44100);
}

TEST(AudioService, PlaysSilentlyInStepWithTheFramesUntilAnotherDeviceIsInstalled) {
  engine::testing::TestWorld world;
  auto& audio = world.runtime().Get<engine::AudioService>();
  engine::AudioDevice& silent = audio.Device();
  ASSERT_NE(dynamic_cast<engine::SilentAudioDevice*>(&silent), nullptr);

  silent.RegisterCueSheet({"tone", TwoSecondTone()});
  world.Step(0.25);
  ASSERT_TRUE(silent.IsCueSheetLoaded("tone"));
  engine::PlayerId player = silent.CreatePlayer(true);
  silent.SetCue(player, *silent.FirstCue("tone"));
  engine::PlaybackId playback = silent.Start(player);
  world.StepFrames(3, 0.125);
  // Three steps of 0.125 s make 375 ms. The 0.25 s step ran before Start and does not count.
  EXPECT_EQ(silent.GetTime(playback), 375);
  EXPECT_EQ(silent.GetTimeSyncedWithAudio(playback), 375);

  audio.Install(std::make_unique<engine::testing::FakeAudioDevice>());
  EXPECT_NE(&audio.Device(), &silent);
  // Loaded cue sheets belong to a device and are not carried over to its replacement.
  EXPECT_FALSE(audio.Device().IsCueSheetLoaded("tone"));
}

TEST(AudioService, TheSilentDeviceFollowsAClockHandedToTimeAfterItWasMade) {
  engine::Runtime runtime;
  auto& audio = runtime.Get<engine::AudioService>();
  // The device is fetched before SetClock runs. Had it held on to the clock it was made with, the
  // time below would not reach 500 ms.
  engine::AudioDevice& silent = audio.Device();
  auto manual = std::make_unique<engine::ManualClock>();
  // The reference is taken before the move, since manual is empty afterwards.
  engine::ManualClock& clock = *manual;
  runtime.Get<engine::Time>().SetClock(std::move(manual));

  silent.RegisterCueSheet({"tone", TwoSecondTone()});
  audio.Update();
  engine::PlayerId player = silent.CreatePlayer(false);
  silent.SetCue(player, *silent.FirstCue("tone"));
  engine::PlaybackId playback = silent.Start(player);
  clock.Advance(0.5);
  audio.Update();
  EXPECT_EQ(silent.GetTime(playback), 500);
}

// Counts the device updates that a component's Update has seen, to show where in the frame they run.
class UpdateCountingDevice : public engine::testing::FakeAudioDevice {
 public:
  void Update() override {
    ++updates;
    engine::testing::FakeAudioDevice::Update();
  }
  int updates = 0;
};

class UpdateObserver : public engine::Behaviour {
 public:
  explicit UpdateObserver(const UpdateCountingDevice* device) : device_(device) {}
  std::vector<int> seen;

 protected:
  // If the device were updated after the components, this would record 0, 1, 2 instead of 1, 2, 3.
  void Update() override { seen.push_back(device_->updates); }

 private:
  // Not owned: the device must outlive the updates of this component.
  const UpdateCountingDevice* device_;
};

TEST(AudioService, TheFrameUpdatesTheDeviceOnceBeforeTheComponentsUpdate) {
  engine::testing::TestWorld world;
  auto device = std::make_unique<UpdateCountingDevice>();
  // Install takes ownership, so the pointer for the observer is saved first.
  UpdateCountingDevice* counting = device.get();
  world.runtime().Get<engine::AudioService>().Install(std::move(device));
  auto& observer = world.Create("observer").AddComponent<UpdateObserver>(counting);
  world.StepFrames(3);
  EXPECT_EQ(observer.seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
