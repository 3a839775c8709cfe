// LuaHostObject: a game object that scripts may hold and call. Scripts call an object's methods with a
// colon (reader:GetInt("a")) and a static class's with a dot (JsonReader.Create(text)); a method that
// fails raises its message as a script error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "ui/scripting/lua_value.h"

namespace qylvane {

using LuaResults = engine::Result<std::vector<LuaValue>>;

class LuaHostObject {
 public:
  virtual ~LuaHostObject() = default;
  virtual std::string_view HostTypeName() const = 0;
  virtual bool HasMethod(std::string_view name) const = 0;
  virtual LuaResults Call(std::string_view name, std::span<const LuaValue> args) = 0;
  // Static classes take no self argument.
  virtual bool CalledWithDot() const { return false; }
};

// Typed reads of a method's arguments, each failing with a message that names the method and position.
class LuaArgs {
 public:
  LuaArgs(std::string_view method, std::span<const LuaValue> args) : method_(method), args_(args) {}

  size_t size() const { return args_.size(); }
  const LuaValue& At(size_t i) const;
  engine::Result<std::string> String(size_t i) const;
  // A missing or nil argument reads as the empty text.
  engine::Result<std::string> OptionalString(size_t i) const;
  engine::Result<int32_t> Int32(size_t i) const;
  engine::Result<float> Float(size_t i) const;
  engine::Result<bool> Bool(size_t i) const;
  engine::Error Fail(size_t i, std::string_view expected) const;

 private:
  std::string_view method_;
  std::span<const LuaValue> args_;
};

}  // namespace qylvane
