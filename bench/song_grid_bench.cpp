// The song grid's frame while it glides: 200 tiles on the hexagonal layout in a screen canvas, the
// outline and tile colliders, one whole frame of the world (input, the grid's motion with its point
// and ray queries, layout). When a glide ends, a new fling is scripted outside the timed part.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "core/catalogue/level.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "songselect/grid/level_panel_control.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "ui/kit/node.h"

namespace qylvane::bench {
namespace {

using engine::Vector2;

void Fling(engine::testing::TestWorld& world, testing::ScriptedFingers& fingers, bool outward) {
  const Vector2 to = outward ? Vector2{840, 760} : Vector2{240, 1160};
  fingers.Drag(world, {540, 960}, to, 4, 1);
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
  bool outward = true;
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!grid.motion.inLerp()) {
      state.PauseTiming();
      Fling(world, *fingers, outward);
      outward = !outward;
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCounter::Count();
    world.Step();
    allocations += AllocationCounter::Count() - before;
    ++frames;
  }
  state.counters["allocs_per_iter"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["tiles"] = static_cast<double>(grid.LevelItems().size());
}
BENCHMARK(SongGridGlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
