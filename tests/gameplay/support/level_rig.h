// A headless level around a chart, for the gameplay tests and the level benchmarks alike: a test world
// with the app root's hand-over (InLevelControl, kept across scenes) and the level scene registered,
// the song served through the fake audio device (or refused), and the level scene built and stepped
// frame by frame with the device's clock moving with the frames. The mode controller that hands out
// the chart is the caller's: a test's own, or the normal mode's from its template.
#pragma once

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/fake_audio_device.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane::testing {

class LevelRig {
 public:
  // The song a controller names with kMusicId loads from this key.
  static constexpr const char* kSongKey = "music.song.ogg";
  static constexpr const char* kMusicId = "song";

  // Frames of `dt` seconds unless a step says otherwise.
  explicit LevelRig(double dt);
  LevelRig(const LevelRig&) = delete;
  LevelRig& operator=(const LevelRig&) = delete;

  engine::testing::TestWorld& world() { return world_; }
  engine::GameObject& appRoot() { return appRoot_; }

  // Serves the song, `seconds` long, from a test provider through the fake audio device.
  void ServeSong(double seconds) { ServeClip(kSongKey, seconds); }
  // Serves any clip (a sound of the scene) the same way.
  void ServeClip(const std::string& key, double seconds);
  // The song's load fails.
  void FailSong();
  // Serves the built-in hit sounds too, as the game's content does, so that hits play them as in a real
  // level.
  void ServeHitSounds();
  // The fake audio device once a song is served (or refused); null before.
  engine::testing::FakeAudioDevice* device() const { return device_; }

  // The normal mode's controller, made from its template with auto play on (as `qylvane play --auto`
  // plays) and handed `chart` as the song selection hands over one level of one difficulty of class
  // "IN"; null when the template makes none.
  NormalModeInLevelController* AddAutoPlayingNormalMode(InLevel::Chart chart);
  // The challenge mode's controller, made from its template and handed `chart` as the challenge screen
  // hands over `level` (an explain level plays itself) of a table holding that level alone; null when the
  // template makes none.
  ChallengeInLevelController* AddChallengeMode(InLevel::Chart chart, const ChallengeLevelInfo& level);

  // Builds the level scene and runs its first frame, in which the builder asks the registered
  // controller for the run: the level's context, or null when the scene has none.
  LevelInformation* Build();
  // One frame, the audio device's clock moving with it.
  void Step() { Step(dt_); }
  void Step(double dt);
  // Steps until the level's time has reached `seconds`; false if it has not after `maxFrames` frames.
  bool PlayTo(double seconds, int maxFrames);
  // Builds the level and plays it up to `seconds` (allowing 10 s more for the song to start): the
  // running level, or null with `error` saying what failed.
  LevelInformation* BuildAndPlayTo(double seconds, std::string& error);

  // The level scene's root and context once built; null before, or once the scene is gone.
  engine::GameObject* root() const { return root_.Get(); }
  LevelInformation* information() const { return information_.Get(); }

 private:
  void UseProvider();

  double dt_;
  engine::testing::TestWorld world_;
  engine::GameObject& appRoot_;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider_ =
      std::make_shared<engine::testing::FakeAssetProvider>();
  engine::testing::FakeAudioDevice* device_ = nullptr;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<LevelInformation> information_;
};

}  // namespace qylvane::testing
