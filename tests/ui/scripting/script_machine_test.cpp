#include "ui/scripting/graph/script_machine.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "tests/ui/scripting/script_graph_fixture.h"
#include "ui/scripting/graph/application_variables.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaValue;
using qylvane::ScriptMachine;
using qylvane::testing::RunGraph;

LuaValue AppVar(const char* name) { return ApplicationVariables::Current().declarations.Get(name); }

// Two script units "a" and "b" leading into each other after "start"; each counts its runs in the
// application variable "runs".
std::string Loop(bool aIsCoroutine, const std::string& aScript) {
  const std::string count = "vsvar:SetAppVar('runs', (vsvar:GetAppVar('runs') or 0) + 1)";
  engine::JsonDocument file = {
      {"units",
       {{{"id", "start"}, {"type", "Start"}},
        {{"id", "a"}, {"type", "LuaScriptNode"}, {"coroutine", aIsCoroutine}, {"script", count + " " + aScript}},
        {{"id", "b"}, {"type", "LuaScriptNode"}, {"script", count}}}},
      {"controls",
       {{{"from", {"start", "trigger"}}, {"to", {"a", "input"}}},
        {{"from", {"a", "output"}}, {"to", {"b", "input"}}},
        {{"from", {"b", "output"}}, {"to", {"a", "input"}}}}}};
  return file.dump();
}

TEST(ScriptMachine, ALoopThatNeverWaitsIsStoppedAtTheFrameBudgetWithTheErrorLogged) {
  struct Case {
    const char* name;
    bool coroutine;
    const char* script;
  };
  for (const Case& c : {Case{"plain units", false, ""}, Case{"a routine unit that never yields", true, ""}}) {
    engine::testing::TestWorld world;
    // A loop that waits a frame each time round is a legitimate graph and keeps running.
    RunGraph(world, Loop(true, "coroutine.yield()"), {}, "waits");
    RunGraph(world, Loop(c.coroutine, c.script));
    world.Step();
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u) << c.name;
    EXPECT_TRUE(world.log().ContainsSubstring("units in one frame without waiting and is stopped")) << c.name;
    // The waiting loop ran its first unit; the other ran exactly its budget.
    EXPECT_EQ(AppVar("runs"), LuaValue(ScriptMachine::kStepsPerFrame + 1)) << c.name;
    world.StepFrames(3);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u) << "the stopped flow stays stopped: " << c.name;
    EXPECT_EQ(AppVar("runs"), LuaValue(ScriptMachine::kStepsPerFrame + 1 + 3 * 2)) << c.name;
  }
}

}  // namespace
