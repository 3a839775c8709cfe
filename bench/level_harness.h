// A headless level for the benchmarks: a test world with the app root's hand-over, the normal-mode
// controller made from its template with auto play on (as `qylvane play --auto` does) and handed a
// chart, the song and the hit sounds served through the fake audio device, and the level scene built and
// stepped frame by frame with the device clock moving with the frames.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/test_asset_provider.h"
#include "engine/audio/fake_audio_device.h"
#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"
#include "engine/core/ref.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane {
class LevelInformation;
}

namespace qylvane::bench {

class LevelHarness {
 public:
  static constexpr const char* kSongKey = "music.song.ogg";

  // A world stepping frames of `dt` seconds, with a song `songSeconds` long; the chart is handed out
  // by the controller when the level is built. Without a controller (a missing template) Build fails.
  LevelHarness(InLevel::Chart chart, double songSeconds, double dt);
  LevelHarness(const LevelHarness&) = delete;
  LevelHarness& operator=(const LevelHarness&) = delete;

  // Builds the level scene and runs its first frame, in which the builder runs; the level's shared
  // context, or null when the scene has none.
  LevelInformation* Build();
  // One frame, the audio device clock moving with it.
  void Step();
  // Steps until the song time has reached `seconds`; false if it has not after `maxFrames` frames.
  bool PlayTo(double seconds, int maxFrames);
  // Builds the level and plays it up to `seconds` of song time (frames of the harness's dt, allowing
  // 10 s more for the song to start): the running level, or null with `error` saying what failed.
  LevelInformation* BuildAndPlayTo(double seconds, std::string& error);

  engine::testing::TestWorld& world() { return world_; }
  // Null when the template made none.
  NormalModeInLevelController* controller() { return controller_.Get(); }
  LevelInformation* information() { return information_; }

 private:
  double dt_;
  engine::testing::TestWorld world_;
  std::shared_ptr<engine::TestAssetProvider> provider_ = std::make_shared<engine::TestAssetProvider>();
  engine::FakeAudioDevice* device_ = nullptr;
  engine::Ref<NormalModeInLevelController> controller_;
  LevelInformation* information_ = nullptr;
};

}  // namespace qylvane::bench
