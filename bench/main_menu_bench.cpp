// The main menu's frame while it glides between pages: the booted game on the demo pack with the
// "MainMenu" scene entered, its banners built and its three particle layers filled; one whole frame of
// the world (the carousel's input and glide, the page colour's transition, the buttons' parent, the
// particles turning and simulating, the indicator's four pictures, the riding banners) and the draw
// preparation of the particle field (its quads). When a glide ends, the next turn is started outside
// the timed part.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/demo_pack_game.h"
#include "core/app/game_manager.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/testing/test_world.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "menu/banners/banner_control.h"

namespace qylvane::bench {
namespace {

constexpr const char* kPack = QV_BINARY_DIR "/content/pack";

void MainMenuGlideFrame(benchmark::State& state) {
  engine::testing::TestWorld world(1.0 / 60);
  auto user = std::make_shared<User>();
  user->_id = "bench";
  if (!BootOnDemoPack(world, kPack, user)) {
    state.SkipWithError("the demo pack is not built");
    return;
  }
  GameManager::CurrentSceneManager()->StartNextScene(MainMenuControl::kSceneName, 0);
  world.StepUntil([] { return MainMenuControl::Instance() && menu::BannerControl::instance(); }, 600);
  MainMenuControl* menu = MainMenuControl::Instance();
  if (!menu) {
    state.SkipWithError("the main menu did not open");
    return;
  }
  // The particle field fills and every picture has loaded.
  world.StepFor(8.0);
  const engine::Camera* camera = engine::Camera::main();
  std::vector<const engine::ParticleSystem*> layers;
  for (const auto& layer : menu->backgroundParticleControl->particleSystems) layers.push_back(layer.Get());
  std::vector<engine::ParticleQuad> quads;
  quads.reserve(1024);
  const engine::Transform::Matrix toView =
      camera ? camera->transform().worldToLocalMatrix() : engine::Transform::Matrix{};
  bool toRight = true;
  int turns = 0;
  uint64_t allocations = 0;
  int64_t frames = 0;
  int particles = 0;
  for (auto _ : state) {
    if (!menu->carousel().inLerp) {
      state.PauseTiming();
      // Right twice, then left twice: the pages, their buttons and their banners keep changing.
      menu->TurnPage(toRight);
      if (++turns % 2 == 0) toRight = !toRight;
      world.Step();
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCounter::Count();
    world.Step();
    particles = 0;
    for (const engine::ParticleSystem* layer : layers) {
      layer->BuildQuads(toView, quads);
      particles += static_cast<int>(quads.size());
    }
    benchmark::DoNotOptimize(quads.data());
    allocations += AllocationCounter::Count() - before;
    ++frames;
  }
  state.counters["allocs_per_iter"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["particles"] = particles;
  state.counters["banners"] = static_cast<double>(menu::BannerControl::instance()->banners().size());
}
BENCHMARK(MainMenuGlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
