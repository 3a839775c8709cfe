/*
 * Compiles the inline body by running a definition of a function around it, so its statements wait
 * for the unit's entry.
 */
#include "ui/scripting/units/lua_script_node.h"

namespace qylvane {

void LuaScriptNode::BeforePorts() {
  // The newline before "end" keeps a line comment at the end of the body from swallowing it.
  auto compiled = runtime.Run("__main = function()\n" + _script + "\nend\n");
  errors_ = compiled ? "OK" : compiled.error();
}

}  // namespace qylvane
