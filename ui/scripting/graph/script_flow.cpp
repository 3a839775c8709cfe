/*
 * Resolves a value by following an input back to its connected output, whose getter runs again on
 * each request.
 */
#include "ui/scripting/graph/script_flow.h"

#include "ui/scripting/graph/script_graph.h"

namespace qylvane {

LuaValue ScriptFlow::GetValue(const ValueInput& input) {
  if (ValueOutput* source = graph_.SourceOf(input)) return GetValue(*source);
  return input.defaultValue;
}

LuaValue ScriptFlow::GetValue(const ValueOutput& output) {
  // A getter takes precedence over a value set with SetValue.
  if (output.getter) return output.getter(*this);
  auto it = assigned_.find(&output);
  return it == assigned_.end() ? LuaValue() : it->second;
}

}  // namespace qylvane
