// Drawing: the CPU time of drawing one level frame with the SDL software renderer into an offscreen
// surface of a phone's portrait size (the world pass only: lines, rings, notes and holds through the
// main camera). The level plays headless as in the level frame figure; each benchmark iteration is one
// frame, and only its draw is timed. Counters give the median and 99th percentile of the draws.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <string>

#include <memory>

#include "bench/allocation_counter.h"
#include "bench/callgrind_zone.h"
#include "bench/frame_times.h"
#include "bench/synthetic_chart.h"
#include "engine/backend/sdl/world_renderer.h"
#include "gameplay/level/level_information.h"
#include "tests/gameplay/support/level_rig.h"

namespace qylvane::bench {
namespace {

using testing::LevelRig;

constexpr double kFrameRate = 380.0;
constexpr double kWarmUpSeconds = 5.0;
constexpr int kFrames = 1520;  // 4 s of song
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void LevelDraw(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  LevelRig rig(1.0 / kFrameRate);
  rig.ServeSong(SyntheticChart::SongSeconds(notes));
  rig.ServeHitSounds();
  std::string error = "the normal-mode template made no controller";
  LevelInformation* info =
      rig.AddAutoPlayingNormalMode(SyntheticChart::Make(notes)) ? rig.BuildAndPlayTo(kWarmUpSeconds, error) : nullptr;
  if (!info) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    state.SkipWithError("no SDL software renderer");
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  {
    engine::WorldRenderer renderer(sdl);
    renderer.Draw();  // sizes the renderer's buffers
    FrameTimes times(kFrames);
    AllocationCounter allocations;
    {
      CallgrindZone zone;
      for (auto _ : state) {
        state.PauseTiming();
        rig.Step();
        state.ResumeTiming();
        const double start = FrameTimes::ThreadSeconds();
        renderer.Draw();
        times.Add(FrameTimes::ThreadSeconds() - start);
      }
    }
    allocations.Report(state);
    times.Report(state);
    state.counters["drawn"] = static_cast<double>(renderer.lastOrder().size());
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(LevelDraw)->Arg(500)->Arg(2000)->Arg(8000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
