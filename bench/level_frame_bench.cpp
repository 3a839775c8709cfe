// Level frame: the CPU time of one frame of a running level, headless and drawn by nobody: every level
// component, the judge and the mode controller, with the fake audio device's clock stepped with the
// frame. After a warm-up, a fixed stretch of song is played at the target frame rate; each benchmark
// iteration is one frame. Counters give the median and 99th percentile of the frames and the heap
// allocations per frame of that steady play.

#include <benchmark/benchmark.h>
#include <string>

#include <memory>

#include "bench/allocation_counter.h"
#include "bench/callgrind_zone.h"
#include "bench/frame_times.h"
#include "bench/peak_memory.h"
#include "bench/synthetic_chart.h"
#include "gameplay/level/level_information.h"
#include "tests/gameplay/support/level_rig.h"

namespace qylvane::bench {
namespace {

using testing::LevelRig;

constexpr double kFrameRate = 380.0;
// Song time before the measured frames, so the renderer pools have reached their working size.
constexpr double kWarmUpSeconds = 5.0;
constexpr double kMeasuredSeconds = 20.0;
constexpr int kFrames = static_cast<int>(kMeasuredSeconds * kFrameRate);

void LevelFrame(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  LevelRig rig(1.0 / kFrameRate);
  rig.ServeSong(SyntheticChart::SongSeconds(notes));
  rig.ServeHitSounds();
  NormalModeInLevelController* controller = rig.AddAutoPlayingNormalMode(SyntheticChart::Make(notes));
  std::string error = "the normal-mode template made no controller";
  LevelInformation* info = controller ? rig.BuildAndPlayTo(kWarmUpSeconds, error) : nullptr;
  if (!info) {
    state.SkipWithError(error.c_str());
    return;
  }
  const size_t judgedBefore = controller->receivedJudgements().size();
  FrameTimes times(kFrames);
  AllocationCounter allocations;
  {
    CallgrindZone zone;
    for (auto _ : state) {
      const double start = FrameTimes::ThreadSeconds();
      rig.Step();
      times.Add(FrameTimes::ThreadSeconds() - start);
    }
  }
  allocations.Report(state);
  times.Report(state);
  PeakMemory::Report(state);
  state.counters["judged_per_second"] =
      static_cast<double>(controller->receivedJudgements().size() - judgedBefore) / kMeasuredSeconds;
  if (info->levelOver) state.SkipWithError("the level ended inside the measured frames");
}
BENCHMARK(LevelFrame)->Arg(500)->Arg(2000)->Arg(8000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
