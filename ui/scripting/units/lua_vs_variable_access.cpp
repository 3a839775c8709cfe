/*
 * Lets scripts read and write variables kept per flow, graph, object, scene and application. Call
 * takes the variable name from the first argument and dispatches by method name to the typed
 * getters and setters. Flow, graph and scene access, and object access without a target, go
 * through the flow last set on this object. Once that flow is gone, such reads give nil and such
 * writes do nothing. Application variables do not depend on it.
 */
#include "ui/scripting/units/lua_vs_variable_access.h"

#include <array>

#include "ui/scripting/graph/application_variables.h"
#include "ui/scripting/graph/scene_variables.h"
#include "ui/scripting/graph/script_graph.h"
#include "ui/scripting/graph/variables.h"
#include "ui/scripting/lua_engine_object.h"

namespace qylvane {

// Null both when the flow has ended and when its graph has no owner, so callers test one pointer
// for both cases.
engine::GameObject* LuaVSVariableAccess::Owner() const {
  auto running = flow.lock();
  return running ? running->graph().owner() : nullptr;
}

LuaValue LuaVSVariableAccess::GetFlowVar(std::string_view name) const {
  auto running = flow.lock();
  return running ? running->variables.Get(name) : LuaValue();
}

void LuaVSVariableAccess::SetFlowVar(std::string_view name, LuaValue value) {
  if (auto running = flow.lock()) running->variables.Set(name, std::move(value));
}

LuaValue LuaVSVariableAccess::GetGraphVar(std::string_view name) const {
  auto running = flow.lock();
  return running ? running->graph().variables.Get(name) : LuaValue();
}

void LuaVSVariableAccess::SetGraphVar(std::string_view name, LuaValue value) {
  if (auto running = flow.lock()) running->graph().variables.Set(name, std::move(value));
}

LuaValue LuaVSVariableAccess::GetObjectVar(std::string_view name, engine::GameObject* object) const {
  // A null object means the graph's owner, not "no object"; Call relies on this for an omitted
  // target.
  if (!object) object = Owner();
  // Reading does not add the component: an object without one gives nil and stays unchanged.
  Variables* variables = object ? object->GetComponent<Variables>() : nullptr;
  return variables ? variables->declarations.Get(name) : LuaValue();
}

void LuaVSVariableAccess::SetObjectVar(std::string_view name, LuaValue value, engine::GameObject* object) {
  if (!object) object = Owner();
  if (!object) return;
  Variables* variables = object->GetComponent<Variables>();
  // The first write to an object creates its variable store, so a script can set a variable on an
  // object that had none.
  if (!variables) variables = &object->AddComponent<Variables>();
  variables->declarations.Set(name, std::move(value));
}

LuaValue LuaVSVariableAccess::GetSceneVar(std::string_view name) const {
  engine::GameObject* owner = Owner();
  // The scene is the one the owner is in, so a graph without an owner has no scene variables to
  // reach.
  SceneVariables* variables = owner ? SceneVariables::Of(owner->sceneHandle()) : nullptr;
  return variables ? variables->declarations.Get(name) : LuaValue();
}

void LuaVSVariableAccess::SetSceneVar(std::string_view name, LuaValue value) {
  engine::GameObject* owner = Owner();
  if (SceneVariables* variables = owner ? SceneVariables::Of(owner->sceneHandle()) : nullptr)
    variables->declarations.Set(name, std::move(value));
}

LuaValue LuaVSVariableAccess::GetAppVar(std::string_view name) const {
  return ApplicationVariables::Current().declarations.Get(name);
}

void LuaVSVariableAccess::SetAppVar(std::string_view name, LuaValue value) {
  ApplicationVariables::Current().declarations.Set(name, std::move(value));
}

namespace {
// Keep this list in step with the branches in Call: a name listed here without a branch there
// would return no values and no error.
constexpr std::array<std::string_view, 10> kMethods = {"GetFlowVar",   "SetFlowVar",   "GetGraphVar", "SetGraphVar",
                                                       "GetObjectVar", "SetObjectVar", "GetSceneVar", "SetSceneVar",
                                                       "GetAppVar",    "SetAppVar"};
}

bool LuaVSVariableAccess::HasMethod(std::string_view name) const {
  for (std::string_view m : kMethods)
    if (m == name) return true;
  return false;
}

LuaResults LuaVSVariableAccess::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  auto key = in.String(0);
  if (!key) return engine::Error(key.error());
  // The prefix decides where the target sits: GetObjectVar(name, object) has it at index 1,
  // SetObjectVar(name, value, object) at index 2.
  const bool isSet = name.substr(0, 3) == "Set";
  const LuaValue value = isSet ? in.At(1) : LuaValue();
  if (name == "GetObjectVar" || name == "SetObjectVar") {
    const LuaValue& target = in.At(isSet ? 2 : 1);
    engine::GameObject* object = nullptr;
    // A nil target leaves the pointer null, which selects the graph's owner; a value of another
    // kind is an argument error.
    if (!target.IsNil()) {
      auto engineObject = target.AsHostOf<LuaEngineObject>();
      if (!engineObject) return in.Fail(isSet ? 2 : 1, "GameObject");
      // This pointer can be null for a target that was given. It must not reach the methods below,
      // which would take null for the owner and use the wrong object's variables.
      object = engineObject->object();
      // A destroyed object: nothing to read or write.
      if (!object) return isSet ? std::vector<LuaValue>{} : std::vector<LuaValue>{LuaValue()};
    }
    // A getter returns exactly one value, nil when nothing is found, while a setter returns none.
    if (!isSet) return std::vector<LuaValue>{GetObjectVar(*key, object)};
    SetObjectVar(*key, value, object);
    return std::vector<LuaValue>{};
  }
  if (name == "GetFlowVar") return std::vector<LuaValue>{GetFlowVar(*key)};
  if (name == "GetGraphVar") return std::vector<LuaValue>{GetGraphVar(*key)};
  if (name == "GetSceneVar") return std::vector<LuaValue>{GetSceneVar(*key)};
  if (name == "GetAppVar") return std::vector<LuaValue>{GetAppVar(*key)};
  // The getters have returned by now. At most one of these names matches, and they share the empty
  // result below.
  if (name == "SetFlowVar") SetFlowVar(*key, value);
  if (name == "SetGraphVar") SetGraphVar(*key, value);
  if (name == "SetSceneVar") SetSceneVar(*key, value);
  if (name == "SetAppVar") SetAppVar(*key, value);
  return std::vector<LuaValue>{};
}

}  // namespace qylvane
