// UI framework work that grows with its input: a script building and reading a JSON object of n keys
// through the script helpers (ScriptJsonWrite/n, ScriptJsonRead/n), and the layer preview rebuilding a
// document of n nested groups (LayerPreviewDepth/n). The doubling ratios tell linear from quadratic.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "tests/ui/psd/support/psd_writer.h"
#include "ui/psd/ui_psd_viewer.h"
#include "ui/scripting/lua_runtime.h"
#include "ui/scripting/lua_state.h"

namespace qylvane::bench {
namespace {

// Budgets no script here comes near, so only the work is measured.
void Unbounded() {
  // The limits go to the current LuaState: 1 GiB of memory, 2^40 instructions and 600 seconds a
  // call. The script benchmarks call this after making the world and before making their
  // LuaRuntime.
  LuaState::Current().SetLimits(
      {.memoryBytes = size_t{1} << 30, .instructionsPerCall = uint64_t{1} << 40, .secondsPerCall = 600});
}

void BM_ScriptJsonWrite(benchmark::State& state) {
  engine::testing::TestWorld world;
  Unbounded();
  LuaRuntime runtime;
  // A skip before the loop needs no return here: the benchmark library then runs no iterations.
  if (!runtime.Set("n", LuaValue(static_cast<int64_t>(state.range(0)))).ok()) state.SkipWithError("no scope");
  for (auto _ : state) {
    // Each iteration starts from a new writer, so it pays for n insertions and one serialisation.
    // Taking the length of the text makes the script produce it inside the timed part.
    auto written = runtime.Run(R"(
      local w = JsonWriter.Create()
      for i = 1, n do w:AddProp('key' .. i, i) end
      return #w:GetJson(false))");
    if (!written.ok()) state.SkipWithError(written.error().c_str());
  }
}
// Each size is twice the one before: linear work takes about twice as long from one to the next,
// quadratic work about four times.
BENCHMARK(BM_ScriptJsonWrite)
    ->Name("ScriptJsonWrite")
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond);

void BM_ScriptJsonRead(benchmark::State& state) {
  engine::testing::TestWorld world;
  Unbounded();
  LuaRuntime runtime;
  std::string text = "{";
  // A comma goes before each key but the first: for n = 2 the text is {"key1":1,"key2":1},
  // matching the keys the script asks for.
  for (int64_t i = 1; i <= state.range(0); ++i) text += (i > 1 ? ",\"key" : "\"key") + std::to_string(i) + "\":1";
  text += "}";
  if (!runtime.Set("n", LuaValue(static_cast<int64_t>(state.range(0)))).ok() || !runtime.Set("text", text).ok())
    state.SkipWithError("no scope");
  for (auto _ : state) {
    // The reader is created anew in each iteration, so parsing is timed together with the n
    // lookups by key.
    auto read = runtime.Run(R"(
      local r = JsonReader.Create(text)
      local sum = 0
      for i = 1, n do sum = sum + r:GetInt('key' .. i) end
      return sum)");
    if (!read.ok()) state.SkipWithError(read.error().c_str());
  }
}
BENCHMARK(BM_ScriptJsonRead)->Name("ScriptJsonRead")->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_LayerPreviewDepth(benchmark::State& state) {
  testing::PsdTestDocument doc;
  std::vector<testing::PsdTestLayer> inner = {testing::SolidLayer("Leaf", 1, 1, 2, 2, 9, 9, 9)};
  // Each pass wraps what is there so far, so G0 holds the leaf and the last group made is the
  // outermost: for 500, G499.
  for (int64_t i = 0; i < state.range(0); ++i) inner = testing::Group("G" + std::to_string(i), std::move(inner));
  doc.layers = std::move(inner);
  const std::vector<uint8_t> bytes = testing::WritePsd(doc);
  // Written and parsed once, before the timing, so neither the writer nor the reader counts
  // towards the preview's cost.
  auto read = PsdDocument::Read(bytes);
  if (!read.ok()) {
    state.SkipWithError(read.error().c_str());
    return;
  }
  engine::testing::TestWorld world;
  engine::GameObject& object = world.Create("Viewer");
  engine::RectTransform::Of(object);
  auto& viewer = object.AddComponent<UIPSDViewer>();
  viewer.psd = std::make_unique<PsdDocument>(std::move(read).value());
  for (auto _ : state) {
    // The step is timed with the rebuild, so work that the rebuild leaves for the frame is counted
    // too.
    viewer.CreateTextures();
    world.Step();
  }
}
BENCHMARK(BM_LayerPreviewDepth)
    ->Name("LayerPreviewDepth")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qylvane::bench
