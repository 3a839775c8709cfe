// LuaFileNode: a graph unit that runs one global function ("Call") of a script asset. The asset's text
// runs once in the unit's scope, at the first entry after a definition, to define its functions.
#pragma once

#include <memory>
#include <string>

#include "ui/scripting/lua_asset.h"
#include "ui/scripting/units/lua_unit.h"

namespace qylvane {

class LuaFileNode : public LuaUnit {
 public:
  const std::shared_ptr<const LuaAsset>& Script() const { return _script; }
  void SetScript(std::shared_ptr<const LuaAsset> script) { _script = std::move(script); }
  const std::string& Call() const { return _call; }
  void SetCall(std::string call) { _call = std::move(call); }

 protected:
  void AfterPorts() override { initialized = false; }
  engine::Result<void> BeforeArguments() override;
  std::string Function() const override { return _call; }

 private:
  std::shared_ptr<const LuaAsset> _script;
  std::string _call;
  bool initialized = false;
};

}  // namespace qylvane
