/*
 * Runs the asset's text before the first entry's arguments are set; the flag goes up only after
 * success, so a failed run is tried again at the next entry.
 */
#include "ui/scripting/units/lua_file_node.h"

namespace qylvane {

engine::Result<void> LuaFileNode::BeforeArguments() {
  if (initialized) return {};
  if (!_script) return engine::Error("the unit has no script asset");
  auto ran = runtime.Run(_script->luaScript);
  if (!ran) return engine::Error(ran.error());
  initialized = true;
  return {};
}

}  // namespace qylvane
