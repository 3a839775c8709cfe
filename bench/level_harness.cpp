/*
 * Assembles a level without the game's menus and advances it by hand. The constructor prepares
 * what the build needs: the app root, the asset provider, scripted audio, auto play and a
 * controller holding the chart. Build makes the scene and runs one frame, then PlayTo steps on
 * until the song time is reached. If the constructor got no controller, it returns early and Build
 * gives null.
 */
#include "bench/level_harness.h"

#include <map>
#include <string>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "core/save/mods_control.h"
#include "engine/assets/asset_system.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/core/templates.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/normal_mode_template.h"

namespace qylvane::bench {

namespace {
// Used for both the chart's level and the judge data lookup, so the two agree.
constexpr const char* kDifficultyClass = "IN";
}  // namespace

LevelHarness::LevelHarness(InLevel::Chart chart, double songSeconds, double dt) : dt_(dt), world_(dt) {
  engine::GameObject& appRoot = world_.Create("app root");
  appRoot.AddComponent<InLevelControl>();
  // Keeps the app root and its InLevelControl alive across scene loads.
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  LevelScene::Register();

  world_.runtime().Get<engine::AssetSystem>().SetProvider(provider_);
  device_ = world_.runtime().Get<engine::AudioService>().Fake();
  engine::FakeAudioDevice::CueSheetScript script;
  // The length is in samples at 44100 a second, so a 10 s song has 441000; a fraction of a sample
  // is cut off.
  script.waveform = engine::WaveformInfo{static_cast<int64_t>(44100 * songSeconds), 44100};
  device_->ScriptCueSheet(kSongKey, script);
  provider_->Add(kSongKey, std::make_shared<engine::CueSheetData>(engine::CueSheetData{kSongKey, {1, 2, 3}}));
  // The hit sounds, as the game's content serves them: hits play them as in a real level.
  for (const char* sound : {LevelScene::kTapSound, LevelScene::kDragSound}) {
    engine::FakeAudioDevice::CueSheetScript click;
    // 441 samples at 44100 a second make a 10 ms sound.
    click.waveform = engine::WaveformInfo{441, 44100};
    device_->ScriptCueSheet(sound, click);
    provider_->Add(sound, std::make_shared<engine::CueSheetData>(engine::CueSheetData{sound, {1, 2, 3}}));
  }

  ModsControl::SetAutoPlay(true);
  NormalModeTemplate::Register();
  engine::GameObject* controllerObject = engine::Instantiate(NormalModeTemplate::kKey);
  if (!controllerObject) return;
  controller_ = controllerObject->GetComponent<NormalModeInLevelController>();
  if (!controller_) return;

  // One level of one difficulty, as the song selection hands it over.
  auto chartInfo = std::make_shared<ChartInfo>();
  chartInfo->id = "bench.chart";
  chartInfo->level = kDifficultyClass;
  auto level = std::make_shared<Level>();
  level->id = "bench";
  level->chartInfos.push_back(std::make_shared<LevelDifference>(chartInfo, std::map<std::string, engine::Color>{}));
  controller_->SetInsideLevelParams(InsideLevelParams("bench", level, 0, std::move(chart),
                                                      InLevelSettings::JudgeDataFor(kDifficultyClass), "song"));
}

LevelInformation* LevelHarness::Build() {
  if (!controller_) return nullptr;
  engine::GameObject& root = LevelScene::Build();
  Step();
  information_ = root.GetComponent<LevelInformation>();
  return information_;
}

void LevelHarness::Step() {
  // The device clock moves before the world, so the frame's components run against the audio time
  // already advanced by dt.
  device_->AdvanceClock(dt_);
  world_.Step(dt_);
}

bool LevelHarness::PlayTo(double seconds, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    // Testing before the step means a time already reached costs no frame; the test after the loop
    // covers the last step.
    if (information_ && information_->nowRealTime >= seconds) return true;
    Step();
  }
  return information_ && information_->nowRealTime >= seconds;
}

LevelInformation* LevelHarness::BuildAndPlayTo(double seconds, std::string& error) {
  LevelInformation* info = Build();
  // Build has run just one frame, so loading must be over by then.
  if (!info || !info->loadOver) {
    error = "the level did not finish loading";
    return nullptr;
  }
  // The limit turns seconds into frames: 5 s of song at 380 frames a second allows about 15 * 380
  // = 5700.
  if (!PlayTo(seconds, static_cast<int>((seconds + 10.0) / dt_))) {
    error = "the song did not start";
    return nullptr;
  }
  return info;
}

}  // namespace qylvane::bench
