/*
 * Registers a getter that looks the variable up again on each request, so a graph sees the current
 * value rather than one kept from an earlier read. Read picks the scope from the kind and is
 * static, so it can be called without a unit.
 */
#include "ui/scripting/graph/get_variable_unit.h"

#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/scene_variables.h"
#include "ui/scripting/graph/script_flow.h"
#include "ui/scripting/graph/script_graph.h"
#include "ui/scripting/graph/variables.h"

namespace qylvane {

void GetVariableUnit::Definition() {
  ValueOutputPort("value", [this](ScriptFlow& flow) { return Read(flow, kind_, name_); });
}

LuaValue GetVariableUnit::Read(ScriptFlow& flow, VariableKind kind, std::string_view name) {
  // Without an owner the object and scene scopes read nil; the other three do not need one.
  engine::GameObject* owner = flow.graph().owner();
  switch (kind) {
    case VariableKind::Flow: return flow.variables.Get(name);
    case VariableKind::Graph: return flow.graph().variables.Get(name);
    case VariableKind::Object: {
      Variables* variables = owner ? owner->GetComponent<Variables>() : nullptr;
      return variables ? variables->declarations.Get(name) : LuaValue();
    }
    case VariableKind::Scene: {
      SceneVariables* variables = owner ? SceneVariables::Of(owner->sceneHandle()) : nullptr;
      return variables ? variables->declarations.Get(name) : LuaValue();
    }
    case VariableKind::Application: return ApplicationVariables::Current().declarations.Get(name);
  }
  return {};
}

}  // namespace qylvane
