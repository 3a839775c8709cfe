/*
 * Checks that a graph asset is loaded together with the scripts its units name, and that a failure
 * names the asset at fault. Each test installs an in-memory provider, fills it with text assets,
 * and calls the Load helper, which steps the world until the answer arrives. A loaded graph is
 * then handed to a machine and run; a failed load leaves an error text instead.
 */
#include "ui/scripting/graph/script_graph_assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/asset_system.h"
#include "engine/assets/memory_asset_provider.h"
#include "engine/assets/text_asset.h"
#include "engine/core/runtime.h"
#include "engine/testing/test_world.h"
#include "tests/ui/scripting/script_graph_fixture.h"
#include "ui/scripting/graph/application_variables.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaValue;
using qylvane::ScriptGraph;
using qylvane::ScriptGraphAssets;
using qylvane::ScriptMachine;

// Two file units calling into the same script "greet", after "start".
constexpr const char* kGreetGraph = R"graph({"units": [
    {"id": "start", "type": "Start"},
    {"id": "first", "type": "LuaFileNode", "script": "greet", "call": "Greet"},
    {"id": "second", "type": "LuaFileNode", "script": "greet", "call": "Again"}],
  "controls": [{"from": ["start", "trigger"], "to": ["first", "input"]},
               {"from": ["first", "output"], "to": ["second", "input"]}]})graph";

// Greet copes with an unset variable but Again does not: concatenating nil is a Lua error. Running
// them in the wrong order would therefore fail instead of giving "hello again".
constexpr const char* kGreetScript = R"(
function Greet() vsvar:SetAppVar('greeted', (vsvar:GetAppVar('greeted') or '') .. 'hello') end
function Again() vsvar:SetAppVar('greeted', vsvar:GetAppVar('greeted') .. ' again') end)";

void AddText(engine::MemoryAssetProvider& provider, const std::string& key, const std::string& text) {
  provider.Add(key, std::make_shared<engine::TextAsset>(engine::TextAsset{key, text}), "text");
}

// The answer taken apart as it arrives: GCC 12's optimiser misreads a moved Result holding a unique_ptr
// as freeing a stack object.
struct Loaded {
  // Kept apart from the results so that waiting ends on failure as well as on success.
  bool arrived = false;
  std::unique_ptr<ScriptGraph> graph;
  std::string error;
};

// The provider is returned so that a test can add its assets after installing it, but before
// loading.
std::shared_ptr<engine::MemoryAssetProvider> InstallProvider() {
  auto provider = std::make_shared<engine::MemoryAssetProvider>();
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(provider);
  return provider;
}

// The callback writes through a reference to the caller's Loaded, so that object must outlive the
// answer; stepping until it arrives ensures this on success.
void Load(engine::testing::TestWorld& world, const std::string& key, Loaded& loaded) {
  ScriptGraphAssets::Load(key, [&loaded](engine::Result<std::unique_ptr<ScriptGraph>> graph) {
    loaded.arrived = true;
    if (graph.ok())
      loaded.graph = std::move(graph).value();
    else
      loaded.error = graph.error();
  });
  EXPECT_FALSE(loaded.arrived) << "the answer comes on the queue";
  // ASSERT_TRUE leaves this helper but not the calling test, so callers still have to check the
  // result themselves.
  ASSERT_TRUE(world.StepUntil([&] { return loaded.arrived; }, 20)) << key;
}

TEST(ScriptGraphAssets, ReadsTheGraphWithTheScriptsItsUnitsNameAndRunsIt) {
  engine::testing::TestWorld world;
  auto provider = InstallProvider();
  // Asset keys carry a prefix that names in code and graphs leave out: "greeting" is found as
  // "graph.greeting" and the script "greet" as "lua.greet".
  AddText(*provider, "graph.greeting", kGreetGraph);
  AddText(*provider, "lua.greet", kGreetScript);
  Loaded loaded;
  Load(world, "greeting", loaded);
  ASSERT_TRUE(loaded.graph) << loaded.error;
  world.Create("graph").AddComponent<ScriptMachine>().SetGraph(std::move(loaded.graph));
  world.Step();
  EXPECT_EQ(ApplicationVariables::Current().declarations.Get("greeted"), LuaValue("hello again"));
  // A unit that fails logs a line with this text, so its absence shows that both calls ran
  // through.
  EXPECT_FALSE(world.log().ContainsSubstring("Script graph"));
}

TEST(ScriptGraphAssets, AMissingOrBrokenAssetFailsNamingIt) {
  struct Case {
    const char* name;
    const char* graph;   // null: no graph asset
    const char* script;  // null: no script asset
    const char* error;
  };
  // The third case expects a message ending in ": " because the reader's own complaint follows. In
  // the last one the prefix "lua." is put straight before "../greet", which gives the odd-looking
  // key "lua.../greet".
  for (const Case& c : {
           Case{"no graph", nullptr, kGreetScript, "the graph 'graph.greeting' did not load"},
           Case{"no script", kGreetGraph, nullptr, "the script 'lua.greet' did not load"},
           Case{"not a graph", R"({"units": [{"id": "x", "type": "Nothing"}]})", kGreetScript,
                "the graph 'graph.greeting': "},
           Case{"a script key that is no asset key", R"({"units": [{"id": "x", "type": "LuaFileNode",
                "script": "../greet", "call": "Greet"}]})",
                kGreetScript, "the script 'lua.../greet' did not load"},
       }) {
    engine::testing::TestWorld world;
    auto provider = InstallProvider();
    if (c.graph) AddText(*provider, "graph.greeting", c.graph);
    if (c.script) AddText(*provider, "lua.greet", c.script);
    Loaded loaded;
    Load(world, "greeting", loaded);
    ASSERT_FALSE(loaded.graph) << c.name;
    // If no answer came at all, the error would be empty and this check would fail too.
    EXPECT_NE(loaded.error.find(c.error), std::string::npos) << c.name << ": " << loaded.error;
  }
}

}  // namespace
