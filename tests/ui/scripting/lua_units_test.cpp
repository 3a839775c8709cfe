/*
 * Runs small graphs around Lua script and file units in a test world and checks what comes out.
 * The usual path is JSON text, read into a graph on a new scene object, then frames stepped so
 * that "start" fires. Results are read from the application variable "after", the unit's own
 * result list, its Lua globals or the log. Application variables belong to no graph, so a second
 * graph in the same test overwrites what the first one left there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "tests/ui/scripting/script_graph_fixture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/variables.h"
#include "ui/scripting/lua_state.h"
#include "ui/scripting/lua_waitable.h"
#include "ui/scripting/units/lua_file_node.h"
#include "ui/scripting/units/lua_script_node.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaFileNode;
using qylvane::LuaScriptNode;
using qylvane::LuaValue;
using qylvane::ScriptMachine;
using qylvane::testing::RunGraph;
using qylvane::testing::UnitOf;
using qylvane::testing::Unpack;

// A name that was not set reads as nil, which is how the tests tell that the flow has not reached
// "after".
LuaValue AppVar(const char* name) { return ApplicationVariables::Current().declarations.Get(name); }

// A graph of one script unit "lua" started by "start", whose return values go to "after", which keeps
// them in the application variable "after".
std::string ScriptThenRecord(const std::string& script, bool coroutine, int arguments = 0) {
  qylvane::ScriptGraphContext none;
  // Dumping a document escapes quotes and newlines in the script, so multi-line Lua bodies can be
  // passed as they are.
  engine::JsonDocument file = {
      {"units",
       {{{"id", "start"}, {"type", "Start"}},
        {{"id", "lua"},
         {"type", "LuaScriptNode"},
         {"script", script},
         {"coroutine", coroutine},
         {"argumentCount", arguments}},
        {{"id", "after"}, {"type", "LuaScriptNode"}, {"argumentCount", 1}, {"script", "vsvar:SetAppVar('after', a)"}}}},
      {"controls",
       {{{"from", {"start", "trigger"}}, {"to", {"lua", "input"}}},
        {{"from", {"lua", "output"}}, {"to", {"after", "input"}}}}},
      {"values", {{{"from", {"lua", "ReturnValues"}}, {"to", {"after", "a"}}}}}};
  return file.dump();
}

// The requested count is clamped to 0..10: 12 gives "a" to "j", -1 gives no inputs, and 2 stays 2.
// No frame is stepped, because the ports exist as soon as the graph is read.
TEST(LuaUnits, ClampTheArgumentCountAndNameTheInputsByLetter) {
  engine::testing::TestWorld world;
  struct Case {
    int requested;
    std::vector<std::string> inputs;
  };
  for (const Case& c :
       {Case{12, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}}, Case{-1, {}}, Case{2, {"a", "b"}}}) {
    auto& machine = RunGraph(world, ScriptThenRecord("return 1", false, c.requested));
    auto& unit = UnitOf<LuaScriptNode>(machine, "lua");
    EXPECT_EQ(unit.ArgumentCount(), static_cast<int>(c.inputs.size()));
    std::vector<std::string> keys;
    for (const auto& input : unit.valueInputs()) keys.push_back(input->key);
    EXPECT_EQ(keys, c.inputs) << c.requested;
    // The control ports and the result output do not depend on the argument count, so they must be
    // there even with no inputs.
    EXPECT_NE(unit.FindControlInput("input"), nullptr);
    EXPECT_NE(unit.FindControlOutput("output"), nullptr);
    EXPECT_NE(unit.FindValueOutput("ReturnValues"), nullptr);
  }
}

TEST(LuaUnits, APlainEntryRunsOnceWithItsArgumentsAndPassesItsReturnValuesOn) {
  engine::testing::TestWorld world;
  engine::JsonDocument file = engine::JsonDocument::parse(ScriptThenRecord("return a .. b, nil, 3", false, 2));
  // Index 1 is "lua" in the array built by ScriptThenRecord, so reordering the units there breaks
  // this line. Input "a" gets its value from a default, "b" from a connected literal.
  file["units"][1]["defaults"] = {{"a", "left"}};
  file["units"].push_back({{"id", "right"}, {"type", "Literal"}, {"value", "-right"}});
  file["values"].push_back({{"from", {"right", "output"}}, {"to", {"lua", "b"}}});
  RunGraph(world, file.dump());
  world.Step();
  // The nil in the middle must keep its place, so that 3 is still the third element. Unpack is
  // given the count because a table's length is unreliable when it has holes.
  EXPECT_EQ(Unpack(AppVar("after"), 3), (std::vector<LuaValue>{"left-right", {}, 3}));

  // A function that returns nothing gives an empty list.
  auto& silent = RunGraph(world, ScriptThenRecord("local x = 1", false));
  world.Step();
  EXPECT_TRUE(UnitOf<LuaScriptNode>(silent, "lua").Result().empty());
  // An empty table unpacked from 1 to 1 yields one nil. Had the second graph not overwritten
  // "after", this would still be "left-right".
  EXPECT_EQ(Unpack(AppVar("after"), 1), std::vector<LuaValue>{{}});
}

TEST(LuaUnits, ACoroutineThatYieldsThreeTimesIsResumedFourTimesAndEndsAtOutput) {
  engine::testing::TestWorld world;
  auto& machine = RunGraph(world, ScriptThenRecord(R"(
    for i = 1, 3 do
      resumes = (resumes or 0) + 1
      coroutine.yield()
    end
    resumes = resumes + 1
    return 7)",
                                                   true));
  auto& unit = UnitOf<LuaScriptNode>(machine, "lua");
  // Reads the global from the unit's own Lua environment, so progress is visible while the
  // coroutine is still suspended.
  auto resumes = [&] { return unit.Runtime().Get("resumes").value(); };
  world.Step();
  EXPECT_EQ(resumes(), LuaValue(1));
  world.Step();
  world.Step();
  EXPECT_EQ(resumes(), LuaValue(3));
  // Three frames leave the body parked at its third yield. The flow leaves by "output" when the
  // body returns, so nothing is recorded yet.
  EXPECT_TRUE(AppVar("after").IsNil());
  world.Step();
  EXPECT_EQ(resumes(), LuaValue(4));
  // The fourth resume ends the loop, returns 7 and runs "after" within the same frame. The extra
  // nil shows that 7 is the sole return value.
  EXPECT_EQ(Unpack(AppVar("after"), 2), (std::vector<LuaValue>{7, {}}));
  // More frames must neither resume the finished coroutine nor start it again.
  world.StepFrames(3);
  EXPECT_EQ(resumes(), LuaValue(4));
}

// A wait the test ends by hand.
struct Gate : qylvane::LuaWaitable {
  // The test flips this through its own shared_ptr, while the script reaches the same object
  // through an application variable.
  bool open = false;
  bool isDone() const override { return open; }
  std::string_view HostTypeName() const override { return "Gate"; }
  // The script yields the object without calling anything on it, so no method is offered.
  bool HasMethod(std::string_view) const override { return false; }
  qylvane::LuaResults Call(std::string_view, std::span<const LuaValue>) override { return engine::Error("none"); }
};

TEST(LuaUnits, ACoroutineWaitsOnTheValueItYields) {
  engine::testing::TestWorld world;
  auto gate = std::make_shared<Gate>();
  ApplicationVariables::Current().declarations.Set("gate", LuaValue(std::shared_ptr<qylvane::LuaHostObject>(gate)));
  RunGraph(world, ScriptThenRecord("coroutine.yield(vsvar:GetAppVar('gate')) return 'through'", true));
  // A bare yield would resume on the next frame, so still seeing nil after five shows that the
  // yielded value is what holds the coroutine.
  world.StepFrames(5);
  EXPECT_TRUE(AppVar("after").IsNil());
  gate->open = true;
  world.Step();
  EXPECT_EQ(Unpack(AppVar("after"), 1), std::vector<LuaValue>{"through"});
}

TEST(LuaUnits, AFailingScriptEndsItsFlowWithTheErrorLogged) {
  engine::testing::TestWorld world;
  for (bool coroutine : {false, true}) {
    // Both passes expect the same failure text, so without clearing, the second could pass on the
    // first one's message.
    world.log().Clear();
    RunGraph(world, ScriptThenRecord("coroutine.yield() error('broken on purpose')", coroutine));
    if (!coroutine) {
      // Outside a coroutine the yield itself is the error.
      world.Step();
    } else {
      world.StepFrames(3);
    }
    EXPECT_TRUE(AppVar("after").IsNil()) << coroutine;
    EXPECT_TRUE(world.log().ContainsSubstring("Script graph: unit 'lua' failed at 'input'")) << coroutine;
    if (coroutine) {
      // The plain pass fails at the yield and never gets as far as error(), so this text is
      // expected from the coroutine alone.
      EXPECT_TRUE(world.log().ContainsSubstring("broken on purpose"));
    }
  }
}

TEST(LuaUnits, ACoroutineSpendsOneBudgetOverAllItsStepsAndFailsOnceItIsSpent) {
  engine::testing::TestWorld world;
  qylvane::LuaState::Current().SetLimits({.instructionsPerCall = 1'000'000});
  // About 200,000 instructions a step: the budget lasts a handful of steps, not one step each frame.
  auto& machine = RunGraph(world, ScriptThenRecord(R"(
    while true do
      steps = (steps or 0) + 1
      local x = 0
      for i = 1, 100000 do x = x + i end
      coroutine.yield()
    end)",
                                                   true));
  auto& unit = UnitOf<LuaScriptNode>(machine, "lua");
  // With a fresh budget per resume the loop would reach about 30 steps here. With one shared
  // budget, 1,000,000 / 200,000 gives about 5, hence the loose bounds of 3 and 6.
  world.StepFrames(30);
  const int64_t steps = unit.Runtime().Get("steps").value().AsInteger();
  EXPECT_GE(steps, 3);
  EXPECT_LE(steps, 6);
  EXPECT_TRUE(world.log().ContainsSubstring("Script graph: unit 'lua' failed at 'input'"));
  EXPECT_TRUE(world.log().ContainsSubstring("instructions"));
  world.StepFrames(5);
  // The count must stay put after the failure, as the flow is not picked up again.
  EXPECT_EQ(unit.Runtime().Get("steps").value(), LuaValue(steps));
}

TEST(LuaUnits, ACoroutineThatFailsOrIsDroppedGivesBackTheLocksItStillHolds) {
  using qylvane::BottomBar;
  using qylvane::TouchBlocker;
  engine::testing::TestWorld world;
  TouchBlocker::Block(false);  // the game's own count, which no script may give back
  // Fails a step after taking its locks.
  RunGraph(world, ScriptThenRecord(
                      "TouchBlocker.Block(true) BottomBar.BackLock():Lock() coroutine.yield() error('late')", true));
  world.Step();
  // Block(true) counts on animLock and Block(false) on normalLock, so the script's lock can be
  // told apart from the game's.
  EXPECT_EQ(TouchBlocker::animLock().count(), 1);
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  world.StepFrames(2);
  EXPECT_TRUE(world.log().ContainsSubstring("late"));
  EXPECT_EQ(TouchBlocker::animLock().count(), 0);
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  // Dropped while it waits: its graph's object is destroyed.
  auto& dropped = RunGraph(world,
                           ScriptThenRecord("BottomBar.BackLock():Lock() coroutine.yield() "
                                            "coroutine.yield() BottomBar.BackLock():Unlock()",
                                            true),
                           {}, "dropped");
  world.Step();
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  // The script is parked at its first yield and never reaches its own Unlock, so the release has
  // to come from dropping the coroutine.
  engine::Destroy(&dropped.gameObject());
  world.Step();
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  // One that ends well gives back only what it released itself, and keeps what it did not.
  RunGraph(world,
           ScriptThenRecord("TouchBlocker.Block(false) coroutine.yield() TouchBlocker.Release(false) "
                            "TouchBlocker.Block(true) return 1",
                            true),
           {}, "well");
  world.StepFrames(4);
  EXPECT_EQ(Unpack(AppVar("after"), 1), std::vector<LuaValue>{1});
  // The game's 1, plus the script's Block(false), minus its Release(false), leaves 1. On animLock
  // the script's unreleased Block(true) stays after the normal end, also giving 1.
  EXPECT_EQ(TouchBlocker::normalLock().count(), 1);
  EXPECT_EQ(TouchBlocker::animLock().count(), 1);
}

TEST(LuaUnits, ABodyThatDoesNotCompileKeepsItsPortsAndShowsTheMessage) {
  engine::testing::TestWorld world;
  // No frame is stepped: the compile error is already available once the graph is read, and
  // reading the graph still succeeds.
  auto& broken = UnitOf<LuaScriptNode>(RunGraph(world, ScriptThenRecord("return (", false, 1)), "lua");
  EXPECT_NE(broken.Errors().find("[string \"chunk\"]"), std::string::npos) << broken.Errors();
  EXPECT_NE(broken.FindValueInput("a"), nullptr);
  EXPECT_NE(broken.FindControlInput("input"), nullptr);
  auto& fine = UnitOf<LuaScriptNode>(RunGraph(world, ScriptThenRecord("return 1", false)), "lua");
  EXPECT_EQ(fine.Errors(), "OK");
}

TEST(LuaUnits, TwoUnitsNeverShareTopLevelNames) {
  engine::testing::TestWorld world;
  auto& first = RunGraph(world, ScriptThenRecord("name = 'first' return name", false));
  auto& second = RunGraph(world, ScriptThenRecord("return name", false));
  world.Step();
  EXPECT_EQ(UnitOf<LuaScriptNode>(first, "lua").Result(), std::vector<LuaValue>{"first"});
  // The first unit assigns the global "name", so shared globals would give "first" here. Returning
  // an unset name still yields one element, which keeps at(0) in range.
  EXPECT_TRUE(UnitOf<LuaScriptNode>(second, "lua").Result().at(0).IsNil());
}

TEST(LuaUnits, AFileUnitRunsItsAssetOnceAndCallsTheNamedFunction) {
  engine::testing::TestWorld world;
  auto asset = std::make_shared<qylvane::LuaAsset>(qylvane::LuaAsset{"counter", R"(
    loads = (loads or 0) + 1
    function Count()
      calls = (calls or 0) + a
      return calls, loads, LuaExtensions.IsAlive(gameObject)
    end)"});
  qylvane::ScriptGraphContext context;
  // The reader asks this function for the script a file unit names; its error is carried into the
  // reader's own.
  context.luaAsset = [&](std::string_view key) -> engine::Result<std::shared_ptr<const qylvane::LuaAsset>> {
    if (key == "counter") return std::shared_ptr<const qylvane::LuaAsset>(asset);
    return engine::Error("no such script");
  };
  // There is no Start unit, so the function runs when the test triggers "input" by hand.
  auto& machine = RunGraph(world, R"({"units": [
      {"id": "count", "type": "LuaFileNode", "script": "counter", "call": "Count", "argumentCount": 1,
       "defaults": {"a": 5}}]})",
                           context);
  auto& unit = UnitOf<LuaFileNode>(machine, "count");
  world.Step();
  machine.Trigger("count", "input");
  machine.Trigger("count", "input");
  // Two calls with a = 5 make calls 10, while loads stays 1 because the top level of the file ran
  // once for both.
  EXPECT_EQ(unit.Result(), (std::vector<LuaValue>{10, 1, true}));

  // An unknown script already fails while the graph is read, before any machine exists.
  auto missing = qylvane::ScriptGraphFile::Read(
      R"({"units": [{"id": "x", "type": "LuaFileNode", "script": "absent", "call": "F"}]})", context);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("no such script"), std::string::npos);
}

}  // namespace
