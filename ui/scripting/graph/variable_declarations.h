// VariableDeclarations: one scope of graph variables (a flow's, a graph's, an object's, a scene's or
// the application's): named values in the order they were declared.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/scripting/lua_value.h"

namespace qylvane {

class VariableDeclarations {
 public:
  bool IsDefined(std::string_view name) const;
  // Nil when the name is not declared.
  LuaValue Get(std::string_view name) const;
  // Declares the name when it is not declared yet.
  void Set(std::string_view name, LuaValue value);

  const std::vector<std::pair<std::string, LuaValue>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, LuaValue>> entries_;
};

}  // namespace qylvane
