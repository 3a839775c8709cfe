// ScriptGraphFile: reads a graph saved as JSON: its variables, its units (each with an id, a type
// registered in ScriptUnitTypes, the type's own fields and the defaults of its value inputs) and the
// control and value connections between their ports, named [unit id, port key]:
//   {"variables": {"count": 0},
//    "units": [{"id": "start", "type": "Start"},
//              {"id": "say", "type": "LuaScriptNode", "script": "return a", "argumentCount": 1,
//               "defaults": {"a": "hello"}}],
//    "controls": [{"from": ["start", "trigger"], "to": ["say", "input"]}],
//    "values": []}
// A file that does not hold a whole, consistent graph is refused with a message naming what is wrong.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/result.h"
#include "ui/scripting/graph/script_graph.h"
#include "ui/scripting/graph/script_unit_types.h"

namespace qylvane {

struct ScriptGraphFile {
  static engine::Result<std::unique_ptr<ScriptGraph>> Read(std::string_view text, const ScriptGraphContext& context);
};

}  // namespace qylvane
