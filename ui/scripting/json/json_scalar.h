// JsonScalar: a value the script writers add (a string, a 32-bit integer, a 32-bit float, a bool),
// with its document form: a float keeps its shortest text (0.1f is written 0.1, not 0.100000001).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/result.h"
#include "engine/text/json_document.h"
#include "ui/scripting/lua_value.h"

namespace qylvane {

using JsonScalar = std::variant<std::string, int32_t, float, bool>;

engine::JsonDocument ToJsonDocument(const JsonScalar& value);

// A script's value as the overload a script call picks: an integer for a whole Lua integer, a float
// for any other number.
engine::Result<JsonScalar> JsonScalarFromLua(const LuaValue& value);

// The document the writers share, and where in it one writer's container sits. A pointer into the
// document would move when its parent grows, so a writer finds its container again by path.
struct JsonWriteTarget {
  std::shared_ptr<engine::JsonDocument> root;
  engine::JsonDocument::json_pointer path;
  engine::JsonDocument& Container() const { return (*root)[path]; }
};

}  // namespace qylvane
