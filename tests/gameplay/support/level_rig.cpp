/*
 * Puts a level into a test world and drives it one frame at a time. The serving calls script a
 * fake audio device and fill a fake asset provider, and the two Add methods create a mode
 * controller from its template and hand it the chart. Both have to happen before Build, whose
 * first frame already looks for the controller and must end with loading finished for
 * BuildAndPlayTo to go on. After that each Step moves the audio clock and the world together.
 */
#include "tests/gameplay/support/level_rig.h"

#include <map>
#include <utility>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "core/save/chosen_mods.h"
#include "engine/assets/asset_system.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/core/templates.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_template.h"

namespace qylvane::testing {

namespace {
constexpr const char* kDifficultyClass = "IN";
}  // namespace

// The member order matters here: world_ is declared before appRoot_, because the app root is
// created inside that world.
LevelRig::LevelRig(double dt) : dt_(dt), world_(dt), appRoot_(world_.Create("app root")) {
  appRoot_.AddComponent<InLevelControl>();
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot_);
  LevelScene::Register();
}

// A non-null device_ also serves as the mark that this has run, so ServeClip and ServeHitSounds
// install the fakes at most once and keep what was served earlier.
void LevelRig::UseProvider() {
  world_.runtime().Get<engine::AssetSystem>().SetProvider(provider_);
  device_ = &engine::testing::FakeAudioDevice::InstallIn(world_.runtime().Get<engine::AudioService>());
}

void LevelRig::ServeClip(const std::string& key, double seconds) {
  if (!device_) UseProvider();
  engine::testing::FakeAudioDevice::CueSheetScript script;
  // The length is given in samples, with any fraction cut off: 0.5 s becomes 22050 samples at
  // 44100 Hz.
  script.waveform = engine::WaveformInfo{static_cast<int64_t>(44100 * seconds), 44100};
  device_->ScriptCueSheet(key, script);
  // The asset goes under the same key as the device's script above, which ties the loaded cue
  // sheet to its scripted waveform.
  provider_->Add(key, std::make_shared<engine::CueSheetData>(engine::CueSheetData{key, {1, 2, 3}}));
}

void LevelRig::ServeHitSounds() {
  if (!device_) UseProvider();
  for (const char* sound : {LevelScene::kTapSound, LevelScene::kDragSound}) {
    engine::testing::FakeAudioDevice::CueSheetScript click;
    // 441 samples at 44100 Hz make a click of 10 ms.
    click.waveform = engine::WaveformInfo{441, 44100};
    device_->ScriptCueSheet(sound, click);
    provider_->Add(sound, std::make_shared<engine::CueSheetData>(engine::CueSheetData{sound, {1, 2, 3}}));
  }
}

void LevelRig::FailSong() {
  UseProvider();
  provider_->AddFailure(kSongKey);
}

NormalModeInLevelController* LevelRig::AddAutoPlayingNormalMode(InLevel::Chart chart) {
  // This is a static setting and is not switched back here.
  ChosenMods::SetAutoPlay(true);
  NormalModeTemplate::Register();
  engine::GameObject* object = engine::Instantiate(NormalModeTemplate::kKey);
  NormalModeInLevelController* controller = object ? object->GetComponent<NormalModeInLevelController>() : nullptr;
  if (!controller) return nullptr;

  auto chartInfo = std::make_shared<ChartInfo>();
  chartInfo->id = "rig.chart";
  chartInfo->level = kDifficultyClass;
  auto level = std::make_shared<Level>();
  level->id = "rig";
  level->chartInfos.push_back(std::make_shared<LevelDifference>(chartInfo, std::map<std::string, engine::Color>{}));
  // The judge data is looked up with the same class as the chart info above, so the two agree.
  controller->SetInsideLevelParams(
      InsideLevelParams("rig", level, 0, std::move(chart), InLevelSettings::JudgeDataFor(kDifficultyClass), kMusicId));
  return controller;
}

ChallengeInLevelController* LevelRig::AddChallengeMode(InLevel::Chart chart, const ChallengeLevelInfo& level) {
  ChallengeModeTemplate::Register();
  engine::GameObject* object = engine::Instantiate(ChallengeModeTemplate::kKey);
  ChallengeInLevelController* controller = object ? object->GetComponent<ChallengeInLevelController>() : nullptr;
  if (!controller) return nullptr;

  // The table holds a copy of the same level that is handed over below, so the two describe one
  // challenge.
  controller->challengeLevelTable = std::make_shared<ChallengeLevelTable>(std::vector<ChallengeLevelInfo>{level});
  controller->SetInsideLevelParams(
      InsideLevelParams(ChallengeInLevelController::kGameplayId, nullptr, 0, std::move(chart),
                        InLevelSettings::JudgeDataList().at(0), kMusicId),
      level);
  return controller;
}

LevelInformation* LevelRig::Build() {
  engine::GameObject& root = LevelScene::Build();
  root_ = root;
  Step();
  information_ = root.GetComponent<LevelInformation>();
  return information_.Get();
}

void LevelRig::Step(double dt) {
  // The audio clock moves first, so the frame that follows already sees the new playback time.
  // Without a device only the world advances.
  if (device_) device_->AdvanceClock(dt);
  world_.Step(dt);
}

bool LevelRig::PlayTo(double seconds, int maxFrames) {
  // The context is fetched anew for each check, since it becomes null once the scene is gone. A
  // time already reached costs no frame.
  const auto reached = [&] { return information() && information()->nowRealTime >= seconds; };
  for (int frame = 0; frame < maxFrames && !reached(); ++frame) Step();
  return reached();
}

LevelInformation* LevelRig::BuildAndPlayTo(double seconds, std::string& error) {
  LevelInformation* info = Build();
  if (!info || !info->loadOver) {
    error = "the level did not finish loading";
    return nullptr;
  }
  // The frame limit comes from the time allowed: 4 s at 1/64 s a frame gives (4 + 10) * 64 = 896
  // frames.
  if (!PlayTo(seconds, static_cast<int>((seconds + 10.0) / dt_))) {
    error = "the song did not start";
    return nullptr;
  }
  return info;
}

}  // namespace qylvane::testing
