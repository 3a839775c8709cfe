// The song grid's frame while it glides: 200 tiles on the hexagonal layout in a screen canvas, the
// outline and tile colliders, one whole frame of the world (input, the grid's motion with its point
// and ray queries, layout). When a glide ends, a new fling is scripted outside the timed part. Beside it,
// the same glide in the song selection scene itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/demo_pack_game.h"
#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "songselect/grid/level_panel_control.h"
#include "songselect/scene/level_select_control.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "ui/kit/node.h"

namespace qylvane::bench {
namespace {

using engine::Vector2;

constexpr const char* kPack = QV_BINARY_DIR "/content/pack";

void Fling(engine::testing::TestWorld& world, testing::ScriptedFingers& fingers, bool outward) {
  const Vector2 to = outward ? Vector2{840, 760} : Vector2{240, 1160};
  fingers.Drag(world, {540, 960}, to, 4, 1);
}

// One world frame an iteration while the grid glides; a new fling, outside the timing, whenever a glide
// ends. Counters: allocations a frame, tiles, frames a glide.
void GlideFrames(benchmark::State& state, engine::testing::TestWorld& world, testing::ScriptedFingers& fingers,
                 LevelPanelControl& grid) {
  bool outward = true;
  int flings = 0;
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!grid.motion.inLerp()) {
      state.PauseTiming();
      Fling(world, fingers, outward);
      outward = !outward;
      ++flings;
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCounter::Count();
    world.Step();
    allocations += AllocationCounter::Count() - before;
    ++frames;
  }
  state.counters["allocs_per_iter"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["tiles"] = static_cast<double>(grid.LevelItems().size());
  state.counters["frames_per_glide"] = flings ? static_cast<double>(frames) / flings : 0.0;
}

void SongGridGlideFrame(benchmark::State& state) {
  engine::testing::TestWorld world(1.0 / 60);
  auto fingers = std::make_shared<testing::ScriptedFingers>();
  world.runtime().Get<engine::Input>().SetSource(fingers);
  engine::GameObject& object = world.Create("GridScreen");
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  LevelPanelControl& grid = LevelPanelControl::Build(root);
  grid.gridWidth = 150;
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < 200; ++i) {
    auto level = std::make_shared<Level>();
    level->id = "bench-" + std::to_string(i);
    levels.push_back(level);
  }
  grid.InitSongs(levels, "", false);
  world.StepFrames(180);
  GlideFrames(state, world, *fingers, grid);
}
BENCHMARK(SongGridGlideFrame)->Unit(benchmark::kMicrosecond);

// The same glide inside the song selection as the game shows it: the booted game on the demo pack with
// "LevelSelect" entered on its first disc (its tiles, covers and background loaded, the panel closed);
// one whole world frame an iteration.
void SongSelectionGlideFrame(benchmark::State& state) {
  engine::testing::TestWorld world(1.0 / 60);
  auto user = std::make_shared<User>();
  user->_id = "bench";
  user->unlockedLevels = {"track.lumen"};
  if (!BootOnDemoPack(world, kPack, user)) {
    state.SkipWithError("the demo pack is not built");
    return;
  }
  auto fingers = std::make_shared<testing::ScriptedFingers>();
  world.runtime().Get<engine::Input>().SetSource(fingers);
  GameManager::CurrentSceneManager()->StartNextScene(LevelSelectControl::kSceneName, 0);
  world.StepUntil(
      [] {
        LevelSelectControl* screen = LevelSelectControl::Instance();
        return screen && screen->phase() == kit::Screen::Phase::Shown && screen->levelPanelControl;
      },
      600);
  LevelSelectControl* screen = LevelSelectControl::Instance();
  if (!screen || !screen->levelPanelControl) {
    state.SkipWithError("the song selection did not open");
    return;
  }
  // Covers and the background come in.
  world.StepFor(3.0);
  LevelPanelControl& grid = *screen->levelPanelControl;
  GlideFrames(state, world, *fingers, grid);
}
BENCHMARK(SongSelectionGlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
