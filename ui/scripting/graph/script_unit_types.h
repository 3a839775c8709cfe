// ScriptUnitTypes: the unit types a graph file may name (a runtime service), each with the factory that
// makes a unit from its entry in the file. The UI framework's own types are there from the start;
// higher layers register theirs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/text/json_document.h"
#include "ui/scripting/graph/script_unit.h"
#include "ui/scripting/lua_asset.h"

namespace qylvane {

// What a graph file's units may need from the game while they are read.
struct ScriptGraphContext {
  // The script asset saved under a key.
  std::function<engine::Result<std::shared_ptr<const LuaAsset>>(std::string_view key)> luaAsset;
};

class ScriptUnitTypes {
 public:
  using Factory = std::function<engine::Result<std::unique_ptr<ScriptUnit>>(const engine::JsonDocument& entry,
                                                                            const ScriptGraphContext& context)>;

  static ScriptUnitTypes& Current();
  ScriptUnitTypes();

  // A later registration of the same name replaces the earlier one.
  void Register(std::string type, Factory factory);
  const Factory* Find(std::string_view type) const;

 private:
  std::vector<std::pair<std::string, Factory>> types_;
};

// A value saved in a graph file: a string, a number, a boolean, null, or a list of these.
engine::Result<LuaValue> ReadGraphValue(const engine::JsonDocument& value);

}  // namespace qylvane
