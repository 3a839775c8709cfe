// ScriptMachine: the scene component that runs one graph. When it starts, a flow begins at every start
// event; other flows begin where the game triggers them. Flows are routines of this component, so they
// end when its object is deactivated or destroyed. A unit that fails logs its error and ends its flow.
// A flow that runs more than kStepsPerFrame units in one frame (a loop of units that never waits) is
// stopped the same way, so an authored graph cannot hang the game.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "ui/scripting/graph/script_flow.h"
#include "ui/scripting/graph/script_graph.h"

namespace qylvane {

class ScriptMachine : public engine::Behaviour {
 public:
  static constexpr int kStepsPerFrame = 10000;

  // Takes the graph and makes this object its owner.
  void SetGraph(std::unique_ptr<ScriptGraph> graph);
  ScriptGraph* graph() const { return graph_.get(); }

  // Starts a new flow at the unit's control input; an invalid handle when there is no such input.
  engine::RoutineHandle Trigger(std::string_view unitId, std::string_view inputKey);
  engine::RoutineHandle Trigger(ControlInput& input);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Enter(std::shared_ptr<ScriptFlow> flow, ControlInput* input);
  void Fail(ScriptFlow& flow, const ControlInput& input, const std::string& message);
  // Counts one unit entered or stepped; false (the flow failed) once this frame's budget is spent.
  bool Spend(ScriptFlow& flow, const ControlInput& input);

  std::unique_ptr<ScriptGraph> graph_;
};

}  // namespace qylvane
