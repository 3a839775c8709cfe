// LuaVSVariableAccess: how a script run by a graph unit reads and writes the graph's variables ("vsvar"
// in its scope): the running flow's, the graph's, a scene object's, the scene's and the application's.
// A name that is not declared reads nil; a write declares it. It holds the flow weakly: a script that
// keeps it past its flow reads nil and writes nothing.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/game_object.h"
#include "ui/scripting/graph/script_flow.h"
#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class LuaVSVariableAccess : public LuaHostObject {
 public:
  void SetFlow(ScriptFlow& flow) { this->flow = flow.weak_from_this(); }

  LuaValue GetFlowVar(std::string_view name) const;
  void SetFlowVar(std::string_view name, LuaValue value);
  LuaValue GetGraphVar(std::string_view name) const;
  void SetGraphVar(std::string_view name, LuaValue value);
  // A null object means the graph's own object; a destroyed one reads nil and takes no write.
  LuaValue GetObjectVar(std::string_view name, engine::GameObject* object) const;
  void SetObjectVar(std::string_view name, LuaValue value, engine::GameObject* object);
  // Only while the graph's scene is loaded and has scene variables.
  LuaValue GetSceneVar(std::string_view name) const;
  void SetSceneVar(std::string_view name, LuaValue value);
  LuaValue GetAppVar(std::string_view name) const;
  void SetAppVar(std::string_view name, LuaValue value);

  std::string_view HostTypeName() const override { return "LuaVSVariableAccess"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

  std::weak_ptr<ScriptFlow> flow;

 private:
  engine::GameObject* Owner() const;
};

}  // namespace qylvane
