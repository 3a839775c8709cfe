// GetVariableUnit: a variable's value on its output "value", read in the flow that asks: from the
// flow, the graph, the graph's object, its scene or the application. An undeclared name reads nil.
#pragma once

#include <string>

#include "ui/scripting/graph/script_unit.h"

namespace qylvane {

enum class VariableKind { Flow, Graph, Object, Scene, Application };

class GetVariableUnit : public ScriptUnit {
 public:
  GetVariableUnit(VariableKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  void Definition() override;

  // Reads one scope's variable as the graph's units see it.
  static LuaValue Read(ScriptFlow& flow, VariableKind kind, std::string_view name);

 private:
  VariableKind kind_;
  std::string name_;
};

}  // namespace qylvane
