// A test world with the level scene built from a chart given inline: an app-root hand-over, a test
// mode controller that hands out the parameters and records what the level tells it, and helpers to
// make charts with exact times.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/asset_system.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/audio/audio_service.h"
#include "engine/testing/fake_audio_device.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"

namespace qylvane::testing {

class TestModeController : public InLevelController {
 public:
  int levelOverCalls = 0;
  std::vector<std::pair<JudgeType, float>> judgements;

  void GetJudge(JudgeType judgeType, float deltaTime) override { judgements.emplace_back(judgeType, deltaTime); }
  void LevelOver() override { ++levelOverCalls; }
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override { return {}; }
  InsideLevelParams GetInsideLevelParams(qylvane::LevelInformation* levelInformation) override {
    this->levelInformation = levelInformation;
    return LevelParams;
  }
};

inline InLevel::LinePoint Point(float time, float x, float floor, int canvas = 0) {
  InLevel::LinePoint p;
  p.time = time;
  p.xPosition = x;
  p.floorPosition = floor;
  p.canvasIndex = canvas;
  return p;
}

inline InLevel::Note MakeNote(int type, float time, float floor, std::vector<float> other = {}) {
  InLevel::Note n;
  n.type = type;
  n.time = time;
  n.floorPosition = floor;
  n.otherInformations = std::move(other);
  return n;
}

// A chart at 120 BPM (a beat is half a second) with one canvas and the given lines.
inline InLevel::Chart MakeChart(std::vector<InLevel::Line> lines) {
  InLevel::Chart chart;
  chart.bPM = 120;
  chart.lines = std::move(lines);
  return chart;
}

class LevelFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 64;

  LevelFixture() {
    appRoot.AddComponent<InLevelControl>();
    engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
    LevelScene::Register();
  }

  // Registers a controller handing out `chart` at note speed `speed` and offset `offset`, builds the
  // scene and runs its first frame, in which the builder runs.
  LevelInformation& BuildLevel(InLevel::Chart chart, float speed = 1.0f, float offset = 0.0f) {
    engine::GameObject& controllerObject = world.Create("controller");
    controller = &controllerObject.AddComponent<TestModeController>();
    controller->LevelParams.chart = std::move(chart);
    controller->LevelParams.musicId = "song";
    controller->LevelParams.judgeData = {0.09f, 0.11f, 0.05f, 0.125f};
    controller->LevelParams.speed = speed;
    controller->LevelParams.offset = offset;
    root = &LevelScene::Build();
    Step();
    return *root->GetComponent<LevelInformation>();
  }

  // One frame, the fake audio device's clock moving with it.
  void Step(double dt = kDt) {
    if (device) device->AdvanceClock(dt);
    world.Step(dt);
  }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  // Serves the song "song" (`seconds` long) from a test provider through the fake audio device.
  void ServeSong(double seconds) {
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    device = &engine::testing::FakeAudioDevice::InstallIn(world.runtime().Get<engine::AudioService>());
    engine::testing::FakeAudioDevice::CueSheetScript script;
    script.waveform = engine::WaveformInfo{static_cast<int64_t>(44100 * seconds), 44100};
    device->ScriptCueSheet(kSongKey, script);
    provider->Add(kSongKey, std::make_shared<engine::CueSheetData>(engine::CueSheetData{kSongKey, {1, 2, 3}}));
  }
  void FailSong() {
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    device = &engine::testing::FakeAudioDevice::InstallIn(world.runtime().Get<engine::AudioService>());
    provider->AddFailure(kSongKey);
  }

  engine::testing::TestWorld world{kDt};
  engine::GameObject& appRoot = world.Create("app root");
  static constexpr const char* kSongKey = "music.song.ogg";
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  engine::testing::FakeAudioDevice* device = nullptr;
  TestModeController* controller = nullptr;
  engine::GameObject* root = nullptr;
};

}  // namespace qylvane::testing
