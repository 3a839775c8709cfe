/*
 * Looks functions up by a linear scan of the name table, so the first of two equal names wins and
 * an unknown name becomes an error result.
 */
#include "ui/scripting/lua_static_class.h"

namespace qylvane {

bool LuaStaticClass::HasMethod(std::string_view name) const {
  for (const auto& [n, f] : functions_)
    if (n == name) return true;
  return false;
}

LuaResults LuaStaticClass::Call(std::string_view name, std::span<const LuaValue> args) {
  for (const auto& [n, f] : functions_)
    if (n == name) return f(LuaArgs(name_ + "." + n, args));
  return engine::Error(name_ + " has no function '" + std::string(name) + "'");
}

}  // namespace qylvane
