// The settings store: reading and writing one value of each kind through SaveManagement, key and value
// enciphered on every call, in a store already holding a few hundred entries. Every save changes its
// value, so each one writes the file through (outside a frame: at once); SettingsFrame/n makes n saves
// inside one frame, which the store writes once, at the frame's end. Writing waits for the disk, so
// real_time is the figure that counts there.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/allocation_counter.h"
#include "core/save/save_management.h"
#include "engine/core/frame_loop.h"
#include "engine/testing/test_world.h"

namespace qylvane::bench {
namespace {

enum class Kind { Bool, Int, Float, Date, String };

struct SettingCase {
  const char* label;
  Kind kind;
  std::string key;
  std::string text;  // for strings
};

const std::vector<SettingCase>& Cases() {
  static const std::vector<SettingCase> cases = {
      {"bool StoreReviewShown", Kind::Bool, std::string(SaveManagement::kStoreReviewShown), {}},
      {"int settings.newOffset", Kind::Int, std::string(SaveManagement::kSettingsNewOffset), {}},
      {"float settings.speed", Kind::Float, std::string(SaveManagement::kSettingsSpeed), {}},
      {"date shop refresh time", Kind::Date, SaveManagement::ShopRefreshTimeKey("5f0c1e2d3a4b5c6d7e8f9a0b"), {}},
      {"string SelectedDiscName", Kind::String, std::string(SaveManagement::kSelectedDiscName), "MainStory"},
      {"string 1 KiB last result", Kind::String,
       SaveManagement::LastResultKey("chart.0042.hard", "5f0c1e2d3a4b5c6d7e8f9a0b"), std::string(1024, 'r')},
  };
  return cases;
}

void Indices(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < Cases().size(); ++i) b->Arg(static_cast<int64_t>(i));
  b->Unit(benchmark::kNanosecond);
}

const SaveManagement::Date kDate{std::chrono::duration<int64_t, std::ratio<1, 10000000>>(638400000001234567)};

void Save(SaveManagement& store, const SettingCase& c, int i) {
  switch (c.kind) {
    case Kind::Bool: store.SaveBool(c.key, (i & 1) != 0); break;
    case Kind::Int: store.SaveInt(c.key, -40 + i % 80); break;
    case Kind::Float: store.SaveFloat(c.key, 1.0f + 0.125f * static_cast<float>(i % 64)); break;
    case Kind::Date: store.SaveDate(c.key, kDate + SaveManagement::Date::duration(i & 1)); break;
    // The text with its last character changed on every other save.
    case Kind::String: store.SaveString(c.key, std::string_view(c.text).substr(0, c.text.size() - (i & 1))); break;
  }
}

// A store as a played game has it: a few hundred entries besides the one measured.
SaveManagement& FilledStore(engine::testing::TestWorld& world) {
  SaveManagement& store = world.runtime().Get<SaveManagement>();
  for (int i = 0; i < 300; ++i) store.SaveInt(SaveManagement::NewSongOpenedKey(std::to_string(i), "user"), i);
  return store;
}

void SettingsSet(benchmark::State& state) {
  engine::testing::TestWorld world;
  SaveManagement& store = FilledStore(world);
  const SettingCase& c = Cases()[state.range(0)];
  int i = 0;
  AllocationCounter allocations;
  for (auto _ : state) Save(store, c, ++i);
  allocations.Report(state);
  state.SetLabel(c.label);
}
BENCHMARK(SettingsSet)->Apply(Indices);

// n float saves made inside one frame, under keys of their own; one frame an iteration.
void SettingsFrame(benchmark::State& state) {
  engine::testing::TestWorld world;
  SaveManagement& store = FilledStore(world);
  const int saves = static_cast<int>(state.range(0));
  int i = 0;
  engine::FrameLoop& loop = world.runtime().Get<engine::FrameLoop>();
  loop.AddHook(engine::FrameStage::EndOfFrame, [&] {
    ++i;
    for (int k = 0; k < saves; ++k)
      store.SaveFloat(SaveManagement::SelectedLevelIdKey(k), 1.0f + 0.125f * static_cast<float>((i + k) % 64));
  });
  for (auto _ : state) world.Step();
  state.SetLabel(std::to_string(saves) + (saves == 1 ? " save" : " saves") + " in one frame");
}
BENCHMARK(SettingsFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SettingsGet(benchmark::State& state) {
  engine::testing::TestWorld world;
  SaveManagement& store = FilledStore(world);
  const SettingCase& c = Cases()[state.range(0)];
  Save(store, c, 1);
  AllocationCounter allocations;
  for (auto _ : state) {
    switch (c.kind) {
      case Kind::Bool: benchmark::DoNotOptimize(store.LoadBool(c.key, false)); break;
      case Kind::Int: benchmark::DoNotOptimize(store.LoadInt(c.key, 0)); break;
      case Kind::Float: benchmark::DoNotOptimize(store.LoadFloat(c.key, 0.0f)); break;
      case Kind::Date: benchmark::DoNotOptimize(store.LoadDate(c.key, {})); break;
      case Kind::String: benchmark::DoNotOptimize(store.LoadString(c.key, std::nullopt)); break;
    }
  }
  allocations.Report(state);
  state.SetLabel(c.label);
}
BENCHMARK(SettingsGet)->Apply(Indices);

}  // namespace
}  // namespace qylvane::bench
