// Level build: the level scene from a loaded chart to a ready level (`loadOver`): the scene's skeleton,
// then its first frame, in which the builder asks the mode controller for the run's parameters and
// makes the canvases, line groups, segments and notes.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/allocation_counter.h"
#include "bench/peak_memory.h"
#include "bench/synthetic_chart.h"
#include "gameplay/level/level_information.h"
#include "tests/gameplay/support/level_rig.h"

namespace qylvane::bench {
namespace {

using testing::LevelRig;

void LevelBuild(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const InLevel::Chart chart = SyntheticChart::Make(notes);
  uint64_t allocations = 0;
  for (auto _ : state) {
    // A fresh world each time: a level is built once per scene load.
    state.PauseTiming();
    auto rig = std::make_unique<LevelRig>(1.0 / 380);
    rig->ServeSong(SyntheticChart::SongSeconds(notes));
    const bool handedOver = rig->AddAutoPlayingNormalMode(chart) != nullptr;
    const uint64_t before = AllocationCounter::Count();
    state.ResumeTiming();

    LevelInformation* info = handedOver ? rig->Build() : nullptr;

    state.PauseTiming();
    allocations += AllocationCounter::Count() - before;
    if (!info || !info->loadOver) {
      state.SkipWithError("the level did not finish loading");
      break;
    }
    rig.reset();
    state.ResumeTiming();
  }
  PeakMemory::Report(state);
  if (state.iterations() > 0) {
    state.counters["allocs_per_iter"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  }
}
BENCHMARK(LevelBuild)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qylvane::bench
