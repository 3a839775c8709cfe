// ScriptFlow: one run through a graph, from the control input it entered to the last unit it reached.
// It carries the flow's local variables and the values its units assigned to their outputs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "ui/scripting/graph/script_ports.h"
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

class ScriptGraph;

class ScriptFlow : public std::enable_shared_from_this<ScriptFlow> {
 public:
  explicit ScriptFlow(ScriptGraph& graph) : graph_(graph) {}

  ScriptGraph& graph() const { return graph_; }

  // The value the connected output gives in this flow, or the input's default.
  LuaValue GetValue(const ValueInput& input);
  // The output's getter, or the value assigned in this flow.
  LuaValue GetValue(const ValueOutput& output);
  void SetValue(const ValueOutput& output, LuaValue value) { assigned_[&output] = std::move(value); }

  VariableDeclarations variables;
  // Set when a unit failed; the flow goes no further.
  bool failed = false;
  // The units this flow entered or stepped during frame `stepsFrame`, for the machine's per-frame budget.
  int64_t stepsFrame = -1;
  int steps = 0;

 private:
  ScriptGraph& graph_;
  std::unordered_map<const ValueOutput*, LuaValue> assigned_;
};

}  // namespace qylvane
