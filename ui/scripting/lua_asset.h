// LuaAsset: a script carried by scene content; the units that run scripts from files hold one.
#pragma once

#include <string>

namespace qylvane {

struct LuaAsset {
  std::string name;
  // The script text.
  std::string luaScript;
};

}  // namespace qylvane
