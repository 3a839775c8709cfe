// A test world whose assets come from a test provider and whose audio device is the fake one, with the
// device clock stepped together with the frames, and a song source ready to be placed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/audio/addressable_audio_source.h"
#include "engine/assets/asset_system.h"
#include "engine/audio/audio_service.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/fake_audio_device.h"
#include "engine/testing/test_world.h"

namespace qylvane::testing {

class AudioSourceFixture : public ::testing::Test {
 public:
  // A binary fraction, so that frame-integrated times are exact.
  static constexpr double kDt = 1.0 / 64;

 protected:
  AudioSourceFixture() {
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    device = &engine::testing::FakeAudioDevice::InstallIn(world.runtime().Get<engine::AudioService>());
  }

  // A song sheet under `key`: 60 s at 44.1 kHz unless told otherwise.
  void AddSheet(const std::string& key, engine::testing::FakeAudioDevice::CueSheetScript script = {}) {
    if (!script.waveform) script.waveform = engine::WaveformInfo{44100LL * 60, 44100};
    device->ScriptCueSheet(key, script);
    provider->Add(key, std::make_shared<engine::CueSheetData>(engine::CueSheetData{key, {1, 2, 3}}));
  }

  // A source for `key`, its authored fields set by `author` before the object becomes active.
  template <class Author>
  AddressableAudioSource& Place(const std::string& key, Author author) {
    engine::GameObject& object = world.Create("audio", nullptr, false);
    auto& source = object.AddComponent<AddressableAudioSource>();
    source.clipKey = key;
    author(source);
    object.SetActive(true);
    return source;
  }
  AddressableAudioSource& Place(const std::string& key) {
    return Place(key, [](AddressableAudioSource&) {});
  }

  void Step(double dt = kDt) {
    device->AdvanceClock(dt);
    world.Step(dt);
  }
  void StepFor(double seconds) {
    for (double passed = 0; passed < seconds - 1e-9; passed += kDt) Step();
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void LoadOver(AddressableAudioSource& source) {
    ASSERT_TRUE(StepUntil([&] { return source.loadOver(); }));
  }

  const engine::testing::FakeAudioDevice::Playback* Playback(const AddressableAudioSource& source) const {
    return device->FindPlayback(source.playback());
  }

  engine::testing::TestWorld world{kDt};
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  engine::testing::FakeAudioDevice* device = nullptr;
};

}  // namespace qylvane::testing
