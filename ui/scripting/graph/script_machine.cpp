/*
 * Walks a graph from port to port inside engine routines. Start and both Trigger overloads lead to
 * Enter, which runs one control input, follows the output it names to the next input, and repeats
 * until nothing follows or the flow fails. The state of a run sits in a shared ScriptFlow that
 * nested Enter calls reuse, so a failure or a step count holds across its branches.
 */
#include "ui/scripting/graph/script_machine.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "ui/scripting/graph/start_event_unit.h"
#include "ui/scripting/lua_waitable.h"

namespace qylvane {

void ScriptMachine::SetGraph(std::unique_ptr<ScriptGraph> graph) {
  graph_ = std::move(graph);
  if (graph_) graph_->SetOwner(engine::Ref<engine::GameObject>(&gameObject()));
}

void ScriptMachine::Start() {
  if (!graph_) return;
  for (const auto& unit : graph_->units()) {
    auto* start = dynamic_cast<StartEventUnit*>(unit.get());
    // `trigger` is null until the unit's Definition has run.
    if (!start || !start->trigger) continue;
    if (ControlInput* input = graph_->Follow(*start->trigger)) Trigger(*input);
  }
}

void ScriptMachine::OnDestroy() {
  // Flows must stop before the graph is freed, because suspended ones hold pointers to ports it
  // owns.
  StopAllRoutines();
  graph_.reset();
}

engine::RoutineHandle ScriptMachine::Trigger(std::string_view unitId, std::string_view inputKey) {
  ScriptUnit* unit = graph_ ? graph_->Find(unitId) : nullptr;
  ControlInput* input = unit ? unit->FindControlInput(inputKey) : nullptr;
  if (!input) {
    engine::Log::Warning("Script graph: no control input '" + std::string(inputKey) + "' on unit '" +
                         std::string(unitId) + "'");
    return {};
  }
  return Trigger(*input);
}

// Needs a graph to be set, with `input` belonging to it. Each call makes its own ScriptFlow, so
// flows don't share a step budget or failure.
engine::RoutineHandle ScriptMachine::Trigger(ControlInput& input) {
  return StartRoutine(Enter(std::make_shared<ScriptFlow>(*graph_), &input), "flow");
}

void ScriptMachine::Fail(ScriptFlow& flow, const ControlInput& input, const std::string& message) {
  flow.failed = true;
  engine::Log::Error("Script graph: unit '" + input.unit->id() + "' failed at '" + input.key + "': " + message);
}

bool ScriptMachine::Spend(ScriptFlow& flow, const ControlInput& input) {
  const int64_t frame = engine::Time::Current().frameCount();
  // The count restarts when the frame number changes. The 10000th step in a frame passes; the
  // 10001st fails the flow.
  if (flow.stepsFrame != frame) {
    flow.stepsFrame = frame;
    flow.steps = 0;
  }
  if (++flow.steps <= kStepsPerFrame) return true;
  Fail(flow, input,
       "the flow ran " + std::to_string(kStepsPerFrame) + " units in one frame without waiting and is stopped");
  return false;
}

engine::Routine ScriptMachine::Enter(std::shared_ptr<ScriptFlow> flow, ControlInput* input) {
  while (input && !flow->failed) {
    if (input->plain) {
      if (!Spend(*flow, *input)) co_return;
      engine::Result<ControlOutput*> next = input->plain(*flow);
      if (!next) {
        Fail(*flow, *input, next.error());
        co_return;
      }
      // A null output and an unconnected one both leave `input` null, which ends the loop.
      input = *next ? graph_->Follow(**next) : nullptr;
      continue;
    }
    if (!input->routine) co_return;
    std::unique_ptr<UnitRoutine> routine = input->routine(*flow);
    ControlInput* next = nullptr;
    for (;;) {
      // Every step is charged, so a single routine that keeps asking for output without waiting
      // also runs out of budget.
      if (!Spend(*flow, *input)) co_return;
      engine::Result<UnitStep> step = routine->Step(*flow);
      if (!step) {
        Fail(*flow, *input, step.error());
        co_return;
      }
      if (step->kind == UnitStep::Kind::Done) break;
      if (step->kind == UnitStep::Kind::Exit) {
        next = graph_->Follow(*step->output);
        break;
      }
      if (step->kind == UnitStep::Kind::NextFrame) {
        co_await engine::NextFrame();
      } else if (step->kind == UnitStep::Kind::WaitOn) {
        if (auto waitable = step->waitOn.AsHostOf<LuaWaitable>()) {
          engine::WaitUntil wait([waitable] { return waitable->isDone(); });
          co_await wait;
        } else {
          co_await engine::NextFrame();
        }
      } else if (step->kind == UnitStep::Kind::WaitUntil) {
        engine::WaitUntil wait(std::move(step->until));
        co_await wait;
      } else if (ControlInput* follower = graph_->Follow(*step->output)) {
        // The branch runs to its end, waits included, before this routine is stepped again. Its
        // failure is seen through the shared flow.
        co_await Enter(flow, follower);
        if (flow->failed) co_return;
      }
    }
    input = next;
  }
}

}  // namespace qylvane
