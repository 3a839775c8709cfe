/*
 * Maps the type names of a graph file to factories and converts saved JSON values to LuaValue. The
 * constructor registers the built-in makers; ScriptGraphFile then looks a factory up by name and
 * hands it the unit's entry. Makers with settings read them through Field, ReadLuaUnit or
 * ReadGraphValue and return a configured unit or the first error. Ids and input defaults are left
 * to the file reader.
 */
#include "ui/scripting/graph/script_unit_types.h"

#include "engine/core/runtime.h"
#include "ui/scripting/graph/get_variable_unit.h"
#include "ui/scripting/graph/literal_unit.h"
#include "ui/scripting/graph/start_event_unit.h"
#include "ui/scripting/units/lua_file_node.h"
#include "ui/scripting/units/lua_script_node.h"

namespace qylvane {

namespace {

using Unit = engine::Result<std::unique_ptr<ScriptUnit>>;

// Graph files are small; deeper lists than this are no authored data.
constexpr int kMaxListDepth = 16;

// The integer tests come before is_number, which holds for integers too and would turn them into
// doubles. Lists recurse, and an error in an element ends the whole read.
engine::Result<LuaValue> ReadValue(const engine::JsonDocument& value, int depth) {
  if (value.is_null()) return LuaValue();
  if (value.is_boolean()) return LuaValue(value.get<bool>());
  if (value.is_number_integer() && !value.is_number_unsigned()) return LuaValue(value.get<int64_t>());
  if (value.is_number_unsigned()) {
    // The largest signed value, 9223372036854775807, stays an integer; 9223372036854775808 no
    // longer fits and becomes a double, which keeps the magnitude but not every digit of such
    // numbers.
    if (value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return LuaValue(value.get<double>());
    return LuaValue(static_cast<int64_t>(value.get<uint64_t>()));
  }
  if (value.is_number()) return LuaValue(value.get<double>());
  if (value.is_string()) return LuaValue(value.get<std::string>());
  if (value.is_array()) {
    // Bounds the recursion. The outermost list has depth 0, so 16 nested lists are read and the
    // 17th is refused.
    if (depth >= kMaxListDepth) return engine::Error("a list is nested too deeply");
    LuaValue::List list;
    for (const auto& element : value) {
      auto read = ReadValue(element, depth + 1);
      if (!read) return read;
      list.push_back(std::move(*read));
    }
    return LuaValue::FromList(std::move(list));
  }
  return engine::Error("an object is no graph value");
}

// An absent or null field gives the fallback, while one of the wrong type is an error, so a
// mistyped setting is not silently replaced. The branch is chosen at compile time; a T other than
// string or bool is read as an integer.
template <class T>
engine::Result<T> Field(const engine::JsonDocument& entry, const char* key, T fallback) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) return it->template get<std::string>();
    return engine::Error(std::string("'") + key + "' must be a string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) return it->template get<bool>();
    return engine::Error(std::string("'") + key + "' must be a boolean");
  } else {
    if (it->is_number_integer()) {
      const int64_t n = it->template get<int64_t>();
      // Clamping before the cast keeps a large number from wrapping: 5000000000 becomes
      // 2147483647.
      return static_cast<T>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
    }
    return engine::Error(std::string("'") + key + "' must be an integer");
  }
}

// Both fields are read before either setter runs, so an error leaves the unit unchanged.
engine::Result<void> ReadLuaUnit(const engine::JsonDocument& entry, LuaUnit& unit) {
  auto count = Field<int32_t>(entry, "argumentCount", 0);
  if (!count) return engine::Error(count.error());
  auto coroutine = Field<bool>(entry, "coroutine", false);
  if (!coroutine) return engine::Error(coroutine.error());
  unit.SetArgumentCount(*count);
  unit.SetCoroutine(*coroutine);
  return {};
}

Unit MakeScriptNode(const engine::JsonDocument& entry, const ScriptGraphContext&) {
  auto unit = std::make_unique<LuaScriptNode>();
  if (auto read = ReadLuaUnit(entry, *unit); !read) return engine::Error(read.error());
  auto script = Field<std::string>(entry, "script", "");
  if (!script) return engine::Error(script.error());
  unit->SetScript(*script);
  return std::unique_ptr<ScriptUnit>(std::move(unit));
}

// A missing or empty "script" makes a node without a script and needs no luaAsset. Once a key is
// named, the asset has to be found or the unit is refused.
Unit MakeFileNode(const engine::JsonDocument& entry, const ScriptGraphContext& context) {
  auto unit = std::make_unique<LuaFileNode>();
  if (auto read = ReadLuaUnit(entry, *unit); !read) return engine::Error(read.error());
  auto call = Field<std::string>(entry, "call", "");
  auto key = Field<std::string>(entry, "script", "");
  if (!call) return engine::Error(call.error());
  if (!key) return engine::Error(key.error());
  unit->SetCall(*call);
  if (!key->empty()) {
    if (!context.luaAsset) return engine::Error("no script assets to find '" + *key + "' in");
    auto asset = context.luaAsset(*key);
    if (!asset) return engine::Error("the script '" + *key + "': " + asset.error());
    unit->SetScript(*asset);
  }
  return std::unique_ptr<ScriptUnit>(std::move(unit));
}

// A missing "value" and an explicit null both give a nil literal.
Unit MakeLiteral(const engine::JsonDocument& entry, const ScriptGraphContext&) {
  auto it = entry.find("value");
  auto value = it == entry.end() ? engine::Result<LuaValue>(LuaValue()) : ReadGraphValue(*it);
  if (!value) return engine::Error(value.error());
  return std::unique_ptr<ScriptUnit>(std::make_unique<LiteralUnit>(std::move(*value)));
}

Unit MakeGetVariable(const engine::JsonDocument& entry, const ScriptGraphContext&) {
  auto name = Field<std::string>(entry, "name", "");
  auto kind = Field<std::string>(entry, "kind", "graph");
  if (!name) return engine::Error(name.error());
  if (!kind) return engine::Error(kind.error());
  const std::pair<const char*, VariableKind> kinds[] = {{"flow", VariableKind::Flow},
                                                        {"graph", VariableKind::Graph},
                                                        {"object", VariableKind::Object},
                                                        {"scene", VariableKind::Scene},
                                                        {"application", VariableKind::Application}};
  // The match is exact and case-sensitive: "scene" is found, "Scene" reaches the error below. An
  // absent kind has already become "graph".
  for (const auto& [n, k] : kinds)
    if (*kind == n) return std::unique_ptr<ScriptUnit>(std::make_unique<GetVariableUnit>(k, *name));
  return engine::Error("unknown variable kind '" + *kind + "'");
}

}  // namespace

engine::Result<LuaValue> ReadGraphValue(const engine::JsonDocument& value) { return ReadValue(value, 0); }

ScriptUnitTypes& ScriptUnitTypes::Current() { return engine::Runtime::Current().Get<ScriptUnitTypes>(); }

// Built-in types go through the same Register as later ones, so a higher layer can replace them by
// name.
ScriptUnitTypes::ScriptUnitTypes() {
  Register("Start", [](const engine::JsonDocument&, const ScriptGraphContext&) -> Unit {
    return std::unique_ptr<ScriptUnit>(std::make_unique<StartEventUnit>());
  });
  Register("Literal", MakeLiteral);
  Register("GetVariable", MakeGetVariable);
  Register("LuaScriptNode", MakeScriptNode);
  Register("LuaFileNode", MakeFileNode);
}

// Overwrites the factory in place, which keeps each name in types_ once.
void ScriptUnitTypes::Register(std::string type, Factory factory) {
  for (auto& [name, f] : types_) {
    if (name == type) {
      f = std::move(factory);
      return;
    }
  }
  types_.emplace_back(std::move(type), std::move(factory));
}

// The result points into types_, so don't keep it across a Register call, which may move the
// entries. Null means an unknown type.
const ScriptUnitTypes::Factory* ScriptUnitTypes::Find(std::string_view type) const {
  for (const auto& [name, f] : types_)
    if (name == type) return &f;
  return nullptr;
}

}  // namespace qylvane
