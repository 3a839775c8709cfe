// LuaExtensions: the host classes scripts may reach, each under its own global name, and the checks
// scripts run on the engine objects they hold.
#pragma once

#include <string>
#include <vector>

#include "ui/scripting/lua_value.h"

namespace qylvane {

class LuaState;

struct LuaExtensions {
  // The host types exposed to scripts, in order.
  static const std::vector<std::string>& LuaCallCSList();

  // True when the value is no engine object or its object has been destroyed.
  static bool IsDestroyed(const LuaValue& object);
  static bool IsAlive(const LuaValue& object) { return !IsDestroyed(object); }

  // Sets the global of every exposed class in a new interpreter.
  static void ExposeTo(LuaState& state);
};

}  // namespace qylvane
