#include "ui/scripting/graph/script_machine.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "tests/ui/scripting/script_graph_fixture.h"
#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/script_unit_types.h"

namespace {

using qylvane::ApplicationVariables;
using qylvane::LuaValue;
using qylvane::ScriptMachine;
using qylvane::UnitStep;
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

// A routine unit that waits one frame, then goes on at "output", either as its last step or resuming
// afterwards; it counts its live runs and the order of events in `trace`.
struct Rounds {
  int live = 0;
  int started = 0;
  std::string trace;
};

class RoundUnit : public qylvane::ScriptUnit {
 public:
  RoundUnit(Rounds& rounds, bool tail) : rounds_(rounds), tail_(tail) {}

  void Definition() override {
    input = &ControlInputCoroutine("input", [this](qylvane::ScriptFlow&) { return std::make_unique<Run>(*this); });
    output = &ControlOutputPort("output");
    Succession(*input, *output);
  }

  qylvane::ControlInput* input = nullptr;
  qylvane::ControlOutput* output = nullptr;

 private:
  struct Run : qylvane::UnitRoutine {
    explicit Run(RoundUnit& unit) : unit(unit) {
      ++unit.rounds_.live;
      ++unit.rounds_.started;
    }
    ~Run() override { --unit.rounds_.live; }
    engine::Result<UnitStep> Step(qylvane::ScriptFlow&) override {
      switch (step++) {
        case 0: return UnitStep::NextFrame();
        case 1:
          unit.rounds_.trace += "out ";
          return unit.tail_ ? UnitStep::Exit(*unit.output) : UnitStep::Continue(*unit.output);
        default: unit.rounds_.trace += "resumed "; return UnitStep::Done();
      }
    }
    RoundUnit& unit;
    int step = 0;
  };

  Rounds& rounds_;
  bool tail_;
};

std::string RoundGraph(const char* type, bool loop) {
  engine::JsonDocument file = {
      {"units", {{{"id", "start"}, {"type", "Start"}}, {{"id", "r"}, {"type", type}}, {{"id", "s"}, {"type", type}}}},
      {"controls",
       {{{"from", {"start", "trigger"}}, {"to", {"r", "input"}}},
        {{"from", {"r", "output"}}, {"to", {"s", "input"}}}}}};
  if (loop) file["controls"].push_back({{"from", {"s", "output"}}, {"to", {"r", "input"}}});
  return file.dump();
}

void RegisterRound(Rounds& rounds, const char* type, bool tail) {
  qylvane::ScriptUnitTypes::Current().Register(
      type,
      [&rounds, tail](const engine::JsonDocument&,
                      const qylvane::ScriptGraphContext&) -> engine::Result<std::unique_ptr<qylvane::ScriptUnit>> {
        return std::unique_ptr<qylvane::ScriptUnit>(std::make_unique<RoundUnit>(rounds, tail));
      });
}

TEST(ScriptMachine, ARoutineUnitsLastStepLeavesNothingBehindSoALoopRunsInConstantMemory) {
  engine::testing::TestWorld world;
  Rounds rounds;
  RegisterRound(rounds, "TailRound", true);
  RunGraph(world, RoundGraph("TailRound", true));
  world.StepFrames(200);
  EXPECT_GE(rounds.started, 100);
  EXPECT_EQ(rounds.live, 1) << "each finished round is freed as the loop goes on";
  EXPECT_EQ(rounds.trace.find("resumed"), std::string::npos);
}

TEST(ScriptMachine, AUnitThatResumesAfterItsOutputRunsOnOnceWhatFollowedHasEnded) {
  engine::testing::TestWorld world;
  Rounds rounds;
  RegisterRound(rounds, "ResumingRound", false);
  RunGraph(world, RoundGraph("ResumingRound", false));
  world.StepFrames(5);
  // r waits, goes out to s; s waits, goes out (nothing follows) and resumes; then r resumes.
  EXPECT_EQ(rounds.trace, "out out resumed resumed ");
  EXPECT_EQ(rounds.live, 0);
}

}  // namespace
