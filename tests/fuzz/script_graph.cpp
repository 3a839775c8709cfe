// Links: online ui core engine engine_testing
// A graph file, as scene content carries it, through the graph reader with every unit type known
// (the request unit included) and a script asset for any key. Besides crashes, it checks that the
// reader refuses with a message or gives a graph whose connections join ports of its own units, and
// that reading the same text again gives the same answer. Inline scripts compile as the units are
// defined, under the interpreter's limits.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/testing/test_world.h"
#include "online/scripting/send_request_to_server_node.h"
#include "support/fuzz_input.h"
#include "ui/scripting/graph/script_graph_file.h"
#include "ui/scripting/lua_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  engine::testing::TestWorld world;
  LuaState::Current().SetLimits({.memoryBytes = size_t{32} << 20, .instructionsPerCall = 200'000, .patternWork = 1e7});
  SendRequestToServerNode::Register();
  ScriptGraphContext context;
  context.luaAsset = [](std::string_view key) -> engine::Result<std::shared_ptr<const LuaAsset>> {
    if (key == "missing") return engine::Error("no such script");
    return std::make_shared<const LuaAsset>(LuaAsset{std::string(key), "function F() return 1 end"});
  };
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = ScriptGraphFile::Read(text, context);
  auto second = ScriptGraphFile::Read(text, context);
  FUZZ_CHECK(first.ok() == second.ok());
  if (!first.ok()) {
    FUZZ_CHECK(!first.error().empty() && first.error() == second.error());
    return 0;
  }
  const ScriptGraph& graph = **first;
  for (const auto& unit : graph.units()) {
    FUZZ_CHECK(unit->graph() == &graph && graph.Find(unit->id()) == unit.get());
    for (const auto& output : unit->controlOutputs())
      if (ControlInput* to = graph.Follow(*output)) FUZZ_CHECK(graph.Find(to->unit->id()) == to->unit);
    for (const auto& input : unit->valueInputs())
      if (ValueOutput* from = graph.SourceOf(*input)) FUZZ_CHECK(graph.Find(from->unit->id()) == from->unit);
  }
  return 0;
}
