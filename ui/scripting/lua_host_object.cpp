/*
 * Checks the kind of each script argument before turning it into a C++ value. The typed reads go
 * through At and, on a mismatch, return the error that Fail builds.
 */
#include "ui/scripting/lua_host_object.h"

#include <cmath>
#include <limits>

namespace qylvane {

const LuaValue& LuaArgs::At(size_t i) const {
  // Static, so the reference given for a missing argument outlives this call.
  static const LuaValue nil;
  return i < args_.size() ? args_[i] : nil;
}

engine::Error LuaArgs::Fail(size_t i, std::string_view expected) const {
  // Positions count from 0 here and from 1 in the message: i = 0 gives #1.
  return engine::Error("bad argument #" + std::to_string(i + 1) + " to '" + std::string(method_) + "' (" +
                       std::string(expected) + " expected, got " + (At(i).IsNil() ? "nil" : At(i).Describe()) + ")");
}

engine::Result<std::string> LuaArgs::String(size_t i) const {
  if (!At(i).IsString()) return Fail(i, "string");
  return At(i).AsString();
}

engine::Result<std::string> LuaArgs::OptionalString(size_t i) const {
  if (At(i).IsNil()) return std::string();
  return String(i);
}

engine::Result<int32_t> LuaArgs::Int32(size_t i) const {
  const LuaValue& v = At(i);
  if (v.IsInteger()) {
    int64_t n = v.AsInteger();
    // Compared in 64 bits before narrowing, so 2147483648 fails instead of wrapping.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return Fail(i, "32-bit integer");
    return static_cast<int32_t>(n);
  }
  if (v.IsNumber()) {
    double d = v.AsNumber();
    // 3.0 reads as 3 and 2.5 fails; NaN fails the floor test and infinity the range test, so
    // neither reaches the cast.
    if (std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(d);
  }
  return Fail(i, "32-bit integer");
}

engine::Result<float> LuaArgs::Float(size_t i) const {
  if (!At(i).IsNumber()) return Fail(i, "number");
  return static_cast<float>(At(i).AsNumber());
}

engine::Result<bool> LuaArgs::Bool(size_t i) const {
  if (!At(i).IsBool()) return Fail(i, "boolean");
  return At(i).AsBool();
}

}  // namespace qylvane
