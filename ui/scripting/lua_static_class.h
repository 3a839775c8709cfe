// LuaStaticClass: a host class that scripts reach by a global name and call with a dot
// (JsonReader.Create(text)); its functions are given as a table of name and function.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class LuaStaticClass : public LuaHostObject {
 public:
  using Function = std::function<LuaResults(const LuaArgs& args)>;

  LuaStaticClass(std::string name, std::vector<std::pair<std::string, Function>> functions)
      : name_(std::move(name)), functions_(std::move(functions)) {}

  std::string_view HostTypeName() const override { return name_; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;
  bool CalledWithDot() const override { return true; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, Function>> functions_;
};

}  // namespace qylvane
