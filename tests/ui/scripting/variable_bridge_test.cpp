/*
 * Checks the "vsvar" bridge through which Lua scripts read and write flow, graph, object, scene
 * and application variables. One shared graph writes to the scopes and returns what it reads back,
 * and the tests then compare that with the values held on the C++ side. A script finds its second
 * object in the application variable "other", so that must be set before the first frame. The last
 * test checks that a stored table survives the coroutine that made it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "tests/ui/scripting/script_graph_fixture.h"
#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/scene_variables.h"
#include "ui/scripting/graph/variables.h"
#include "ui/scripting/lua_engine_object.h"
#include "ui/scripting/lua_state.h"
#include "ui/scripting/units/lua_script_node.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaScriptNode;
using qylvane::LuaValue;
using qylvane::testing::RunGraph;
using qylvane::testing::UnitOf;

// "write" sets a variable in each scope and reads each back; "read" (the same flow, next unit) gets
// the flow variable through a GetVariable unit.
constexpr const char* kBridgeGraph = R"graph({
  "variables": {"declared": "from the file"},
  "units": [
    {"id": "start", "type": "Start"},
    {"id": "write", "type": "LuaScriptNode", "script": "
      local other = vsvar:GetAppVar('other')
      vsvar:SetFlowVar('f', 1)
      vsvar:SetGraphVar('g', 2)
      vsvar:SetObjectVar('o', 3, nil)
      vsvar:SetObjectVar('o', 4, other)
      vsvar:SetSceneVar('s', 5)
      vsvar:SetAppVar('app', 6)
      return vsvar:GetFlowVar('f'), vsvar:GetGraphVar('g'), vsvar:GetObjectVar('o'),
             vsvar:GetObjectVar('o', other), vsvar:GetSceneVar('s'), vsvar:GetAppVar('app'),
             vsvar:GetGraphVar('declared'), vsvar:GetFlowVar('missing')"},
    {"id": "flowVar", "type": "GetVariable", "kind": "flow", "name": "f"},
    {"id": "read", "type": "LuaScriptNode", "argumentCount": 1, "script": "return a"}],
  "controls": [{"from": ["start", "trigger"], "to": ["write", "input"]},
               {"from": ["write", "output"], "to": ["read", "input"]}],
  "values": [{"from": ["flowVar", "value"], "to": ["read", "a"]}]
})graph";

// The script inside the JSON spans several lines, and JSON allows no raw newline within a string.
// Spaces mean the same to Lua as long as the script has no "--" comment, which would then swallow
// everything after it.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

TEST(VariableBridge, ReadsAndWritesEachOfTheFiveScopes) {
  engine::testing::TestWorld world;
  engine::GameObject& other = world.Create("other");
  engine::GameObject& sceneRoot = world.Create("scene variables");
  // The scene scope is backed by this component, which the next test leaves out on purpose to see
  // reads give nil.
  auto& sceneVariables = sceneRoot.AddComponent<qylvane::SceneVariables>();
  ApplicationVariables::Current().declarations.Set(
      "other", LuaValue(std::make_shared<qylvane::LuaEngineObject>(engine::Ref<engine::GameObject>(&other))));
  auto& machine = RunGraph(world, OneLine(kBridgeGraph));
  world.Step();

  // The values follow the script's return list. The two object reads differ, 3 and 4, because a
  // nil or absent target means the machine's own object, while "other" names the second one.
  EXPECT_EQ(UnitOf<LuaScriptNode>(machine, "write").Result(),
            (std::vector<LuaValue>{1, 2, 3, 4, 5, 6, "from the file", {}}));
  // The flow variable is read here by a later unit, so it must last beyond the unit that set it.
  EXPECT_EQ(UnitOf<LuaScriptNode>(machine, "read").Result(), std::vector<LuaValue>{1});
  EXPECT_EQ(machine.graph()->variables.Get("g"), LuaValue(2));
  // The test adds no Variables component to either object, yet both have one once the script has
  // written to them.
  EXPECT_EQ(machine.gameObject().GetComponent<qylvane::Variables>()->declarations.Get("o"), LuaValue(3));
  EXPECT_EQ(other.GetComponent<qylvane::Variables>()->declarations.Get("o"), LuaValue(4));
  EXPECT_EQ(sceneVariables.declarations.Get("s"), LuaValue(5));
  EXPECT_EQ(ApplicationVariables::Current().declarations.Get("app"), LuaValue(6));
}

TEST(VariableBridge, AMissingSceneScopeOrADestroyedObjectReadsNilAndTakesNoWrite) {
  engine::testing::TestWorld world;
  engine::GameObject& other = world.Create("other");
  ApplicationVariables::Current().declarations.Set(
      "other", LuaValue(std::make_shared<qylvane::LuaEngineObject>(engine::Ref<engine::GameObject>(&other))));
  // Destroyed after the reference is stored but before the graph runs, so the script gets a
  // reference to a dead object.
  engine::World::Current().Destroy(other);
  auto& machine = RunGraph(world, OneLine(kBridgeGraph));
  world.Step();
  // The fourth and fifth values turn nil. The third stays 3, so writing 4 to the destroyed object
  // did not fall back to the machine's own.
  EXPECT_EQ(UnitOf<LuaScriptNode>(machine, "write").Result(),
            (std::vector<LuaValue>{1, 2, 3, {}, {}, 6, "from the file", {}}));
  EXPECT_FALSE(world.log().ContainsSubstring("Script graph"));
}

TEST(VariableBridge, ATableKeptFromACoroutineOutlivesIt) {
  engine::testing::TestWorld world;
  RunGraph(world, R"graph({"units": [{"id": "start", "type": "Start"},
      {"id": "keep", "type": "LuaScriptNode", "coroutine": true,
       "script": "coroutine.yield() vsvar:SetAppVar('kept', {7, 8})"}],
    "controls": [{"from": ["start", "trigger"], "to": ["keep", "input"]}]})graph");
  world.StepFrames(3);
  // A forced collection would free the table if nothing but the finished coroutine had kept it
  // alive.
  qylvane::LuaState::Current().CollectGarbage();
  auto& reader = RunGraph(world, R"graph({"units": [{"id": "read", "type": "LuaScriptNode",
      "script": "return vsvar:GetAppVar('kept')[2]"}]})graph");
  // This graph has no Start unit, so it is triggered by hand, and the result can be read without
  // stepping a frame.
  reader.Trigger("read", "input");
  EXPECT_EQ(UnitOf<LuaScriptNode>(reader, "read").Result(), std::vector<LuaValue>{8});
}

}  // namespace
