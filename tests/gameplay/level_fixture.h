// The gameplay tests' level around a chart given inline: the level rig with a test mode controller
// that hands out the parameters and records what the level tells it, and helpers to make charts with
// exact times.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "gameplay/chart/chart.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/in_level_controller.h"
#include "tests/gameplay/support/level_rig.h"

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

  // Registers a controller handing out `chart` at note speed `speed` and offset `offset`, builds the
  // scene and runs its first frame, in which the builder runs.
  LevelInformation& BuildLevel(InLevel::Chart chart, float speed = 1.0f, float offset = 0.0f) {
    engine::GameObject& controllerObject = world.Create("controller");
    controller = &controllerObject.AddComponent<TestModeController>();
    controller->LevelParams.chart = std::move(chart);
    controller->LevelParams.musicId = LevelRig::kMusicId;
    controller->LevelParams.judgeData = {0.09f, 0.11f, 0.05f, 0.125f};
    controller->LevelParams.speed = speed;
    controller->LevelParams.offset = offset;
    LevelInformation* info = rig.Build();
    root = rig.root();
    return *info;
  }

  // One frame, the fake audio device's clock moving with it.
  void Step(double dt = kDt) { rig.Step(dt); }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  // Serves the song (`seconds` long) through the fake audio device.
  void ServeSong(double seconds) { rig.ServeSong(seconds); }
  void FailSong() { rig.FailSong(); }

  LevelRig rig{kDt};
  engine::testing::TestWorld& world = rig.world();
  TestModeController* controller = nullptr;
  engine::GameObject* root = nullptr;
};

}  // namespace qylvane::testing
