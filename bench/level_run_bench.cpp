// The peak resident memory of a headless run of the 8,000-note chart from the level's build to the end
// of its song at 60 frames a second, alone in its program so that no other benchmark's memory counts.

#include <benchmark/benchmark.h>

#include "bench/peak_memory.h"
#include "bench/synthetic_chart.h"
#include "gameplay/level/level_information.h"
#include "tests/gameplay/support/level_rig.h"

namespace qylvane::bench {
namespace {

using testing::LevelRig;

void LevelRun(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const double song = SyntheticChart::SongSeconds(notes);
  for (auto _ : state) {
    LevelRig rig(1.0 / 60);
    rig.ServeSong(song);
    NormalModeInLevelController* controller = rig.AddAutoPlayingNormalMode(SyntheticChart::Make(notes));
    LevelInformation* info = controller ? rig.Build() : nullptr;
    if (!info || !info->loadOver) {
      state.SkipWithError("the level did not finish loading");
      return;
    }
    const int maxFrames = static_cast<int>((song + 20.0) * 60.0);
    int frames = 0;
    while (!info->levelOver && frames < maxFrames) {
      rig.Step();
      ++frames;
    }
    if (!info->levelOver) state.SkipWithError("the run did not end");
    state.counters["frames"] = frames;
    state.counters["judged"] = static_cast<double>(controller->receivedJudgements().size());
  }
  PeakMemory::Report(state);
}
// One whole run is the figure; repeating it only repeats the peak.
BENCHMARK(LevelRun)->Arg(8000)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qylvane::bench
