#include "bench/level_harness.h"

#include "engine/assets/asset_system.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/scene/scene_manager.h"
#include "gameplay/in_level_control.h"
#include "gameplay/level_information.h"
#include "gameplay/level_scene.h"

namespace qylvane::bench {

InsideLevelParams BenchModeController::GetInsideLevelParams(LevelInformation* info) {
  levelInformation = info;
  return LevelParams;
}

LevelHarness::LevelHarness(InLevel::Chart chart, double songSeconds, double dt) : dt_(dt), world_(dt) {
  engine::GameObject& appRoot = world_.Create("app root");
  appRoot.AddComponent<InLevelControl>();
  engine::SceneManager::Current().DontDestroyOnLoad(appRoot);
  LevelScene::Register();

  world_.runtime().Get<engine::AssetSystem>().SetProvider(provider_);
  device_ = world_.runtime().Get<engine::AudioService>().Fake();
  engine::FakeAudioDevice::CueSheetScript script;
  script.waveform = engine::WaveformInfo{static_cast<int64_t>(44100 * songSeconds), 44100};
  device_->ScriptCueSheet(kSongKey, script);
  provider_->Add(kSongKey, std::make_shared<engine::CueSheetData>(engine::CueSheetData{kSongKey, {1, 2, 3}}));

  controller_ = &world_.Create("controller").AddComponent<BenchModeController>();
  controller_->LevelParams.chart = std::move(chart);
  controller_->LevelParams.musicId = "song";
  controller_->LevelParams.judgeData = {0.09f, 0.11f, 0.05f, 0.125f};
  controller_->LevelParams.speed = 1.0f;
}

LevelInformation* LevelHarness::Build() {
  engine::GameObject& root = LevelScene::Build();
  Step();
  information_ = root.GetComponent<LevelInformation>();
  return information_;
}

void LevelHarness::Step() {
  device_->AdvanceClock(dt_);
  world_.Step(dt_);
}

bool LevelHarness::PlayTo(double seconds, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (information_ && information_->nowRealTime >= seconds) return true;
    Step();
  }
  return information_ && information_->nowRealTime >= seconds;
}

}  // namespace qylvane::bench
