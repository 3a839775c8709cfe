// The audio player on the SDL output under the dummy driver, playing a song of the demo pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <variant>

#include "core/audio/addressable_audio_source.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/audio/audio_service.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

TEST(AddressableAudioSourceOnSdl, ASongOfTheDemoPackPlaysAndItsSyncedTimeAdvances) {
  // Never a real sound card, whatever the shell says.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::testing::TestWorld world;
  const std::filesystem::path pack = std::filesystem::path(QV_BINARY_DIR) / "content" / "pack";
  auto opened = engine::CatalogueProvider::Open(pack);
  ASSERT_TRUE(opened.ok()) << "the demo pack is built with the tests: " << pack;
  world.runtime().Get<engine::AssetSystem>().SetProvider(
      std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
  auto output = std::make_unique<engine::SdlAudioOutput>();
  ASSERT_TRUE(output->Open());
  world.runtime().Get<engine::AudioService>().Install(std::move(output));

  engine::GameObject& object = world.Create("song", nullptr, false);
  auto& source = object.AddComponent<AddressableAudioSource>();
  source.clipKey = AddressableAudioSource::SongClipKey("lumen");
  source.useSyncedTimer = true;
  source.needClipLength = true;
  source.playOnAwake = true;
  object.SetActive(true);

  // The output runs on SDL's thread in real time; frames are run until it has moved on. Bounded, so a
  // broken output fails instead of hanging.
  auto runUntil = [&](auto done) {
    for (int i = 0; i < 400000; ++i) {
      if (done()) return true;
      world.Step(1.0 / 60);
      std::this_thread::yield();
    }
    return done();
  };
  ASSERT_TRUE(runUntil([&] { return source.IsPlaying() || source.IsFailed(); }));
  ASSERT_FALSE(source.IsFailed());
  EXPECT_GT(source.ClipLength(), 10.0f);

  engine::AudioDevice& device = world.runtime().Get<engine::AudioService>().Device();
  ASSERT_TRUE(runUntil([&] { return device.GetTimeSyncedWithAudio(source.playback()) >= 100; }));
  const std::int64_t synced = device.GetTimeSyncedWithAudio(source.playback());
  EXPECT_LE(synced, device.GetTime(source.playback()));
  ASSERT_TRUE(runUntil([&] { return device.GetTimeSyncedWithAudio(source.playback()) > synced + 50; }));
  // A plain play: the song time is the playback's own time.
  EXPECT_GT(source.time(), 0.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(device.GetStatus(source.playback()), engine::PlaybackStatus::Playing);
}

}  // namespace
}  // namespace qylvane
