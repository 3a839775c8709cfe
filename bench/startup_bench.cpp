// Start-up to the main menu from a warm cache, against the local game server on loopback serving the
// demo pack: each iteration is one start as the executable makes it headless (a new runtime, the SDL
// backend's headless window with its fonts and canvas pass, the boot with the server's settings and the
// desktop SDK, the cached content installed, "BeforeGame", "GameStart" with its sign-in, catalogue check
// and shop, the start button, "MainMenu" entered). Beside it, in the same iteration, the reference: a
// bare start (the same runtime and headless window, the cached content opened and the level catalogue
// read). Frames run unpaced on the manual clock, a fixed step a frame, as the headless executable runs
// them; the server's answers take the time they take. No player's pause is added: the start button is
// tapped on the frame it is offered.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/desktop_display.h"
#include "bench/game_road.h"
#include "core/app/app_hooks.h"
#include "core/app/frame_control.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "frontend/boot/game_boot.h"
#include "frontend/gate/get_server_config.h"

namespace qylvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStep = 1.0 / 60;
// Real time after which a start that got nowhere fails the benchmark.
constexpr auto kLimit = std::chrono::seconds(60);

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// SDL's headless window as the executable opens it, with the window's input.
void OpenHeadless(app::DesktopDisplay& display) {
  if (!display.Open(true)) throw std::runtime_error("the headless display did not open");
  display.UseSdlInput();
}

struct Run {
  // To the menu shown, and to the end of the switch's cross-fade (frames of it).
  double seconds = 0;
  double settledSeconds = 0;
  long settleFrames = 0;
  long frames = 0;
  double gameSeconds = 0;
};

// Steps frames as the headless executable does until `done`, on a display opened by the caller.
template <class Done>
void StepUntil(app::DesktopDisplay& display, Run& run, Done done) {
  const Clock::time_point deadline = Clock::now() + kLimit;
  engine::FrameLoop& loop = engine::FrameLoop::Current();
  while (!done()) {
    if (Clock::now() > deadline) throw std::runtime_error("the start did not end in time");
    display.clock->Advance(kStep);
    loop.RunFrame();
    ++run.frames;
    run.gameSeconds += kStep;
  }
}

// One start of the game to the main menu; `firstStart` answers the download prompt (the cache is cold).
Run StartToMainMenu(const testing::DevServer& server, bool firstStart) {
  const Clock::time_point begin = Clock::now();
  Run run;
  engine::Runtime runtime;
  app::DesktopDisplay display;
  OpenHeadless(display);
  engine::GameObject& appRoot = GameBoot::Boot(ServerBoot(server.Url() + "/resources/"));
  appRoot.AddComponent<FrameControl>();
  AppHooks::Current().quit = [] { engine::FrameLoop::Current().RequestQuit(); };
  InstallCachedContent();
  engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName);
  StartRoad road(firstStart);
  StepUntil(display, run, [&] { return road.Step(); });
  run.seconds = Seconds(begin, Clock::now());
  const long shownAt = run.frames;
  StepUntil(display, run, [] { return StartRoad::SwitchOver(); });
  run.settledSeconds = Seconds(begin, Clock::now());
  run.settleFrames = run.frames - shownAt;
  return run;
}

// The reference: the same runtime and headless window, the cached content opened and the level
// catalogue read into the level list.
Run BareStart() {
  const Clock::time_point begin = Clock::now();
  Run run;
  engine::Runtime runtime;
  app::DesktopDisplay display;
  OpenHeadless(display);
  InstallCachedContent();
  engine::GameObject& root = engine::World::Current().Create("Catalogue");
  auto& levels = root.AddComponent<LevelControl>();
  auto& manager = root.AddComponent<AssetManager>();
  manager.levelControl = &levels;
  bool loaded = false;
  manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
  StepUntil(display, run, [&] { return loaded; });
  if (!manager.loadAssetListOver || levels.GetAllLevel().empty())
    throw std::runtime_error("the level catalogue did not load");
  run.seconds = Seconds(begin, Clock::now());
  return run;
}

void WarmStartToMainMenu(benchmark::State& state) {
  double started = 0;
  double settled = 0;
  long settleFrames = 0;
  double bare = 0;
  long frames = 0;
  double gameSeconds = 0;
  try {
    GamePlace& place = GamePlace::Instance(QV_BINARY_DIR "/content/pack");
    static bool warmed = false;
    if (!warmed) {
      // The first start downloads the content; every later one finds it in the cache.
      StartToMainMenu(place.server(), true);
      warmed = true;
    }
    for (auto _ : state) {
      const Run reference = BareStart();
      const Run run = StartToMainMenu(place.server(), false);
      state.SetIterationTime(run.seconds);
      started += run.seconds;
      settled += run.settledSeconds;
      settleFrames += run.settleFrames;
      bare += reference.seconds;
      frames += run.frames - run.settleFrames;
      gameSeconds += run.gameSeconds - static_cast<double>(run.settleFrames) * kStep;
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["startup_ms"] = 1000.0 * started / n;
  state.counters["settled_ms"] = 1000.0 * settled / n;
  state.counters["settle_frames"] = static_cast<double>(settleFrames) / n;
  state.counters["bare_ms"] = 1000.0 * bare / n;
  state.counters["startup_over_bare"] = bare > 0 ? started / bare : 0.0;
  state.counters["frames"] = static_cast<double>(frames) / n;
  state.counters["game_s"] = gameSeconds / n;
}
BENCHMARK(WarmStartToMainMenu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qylvane::bench
