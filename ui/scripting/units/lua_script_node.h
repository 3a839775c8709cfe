// LuaScriptNode: a graph unit that runs a script written inline in the graph. Its body is compiled into
// the function "__main" when the unit is defined; a body that does not compile leaves the ports in
// place and its message in Errors ("OK" otherwise).
#pragma once

#include <string>

#include "ui/scripting/units/lua_unit.h"

namespace qylvane {

class LuaScriptNode : public LuaUnit {
 public:
  const std::string& Script() const { return _script; }
  void SetScript(std::string script) { _script = std::move(script); }
  const std::string& Errors() const { return errors_; }

 protected:
  void BeforePorts() override;
  std::string Function() const override { return "__main"; }

 private:
  std::string _script;
  std::string errors_ = "OK";
};

}  // namespace qylvane
