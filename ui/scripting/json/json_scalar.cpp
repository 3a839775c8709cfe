#include "ui/scripting/json/json_scalar.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qylvane {

namespace {

double ShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = value;
  if (ec == std::errc()) std::from_chars(buffer, end, shortest);
  return shortest;
}

}  // namespace

engine::JsonDocument ToJsonDocument(const JsonScalar& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int32_t>(&value)) return *i;
  if (auto* f = std::get_if<float>(&value)) return ShortestDouble(*f);
  return std::get<bool>(value);
}

engine::Result<JsonScalar> JsonScalarFromLua(const LuaValue& value) {
  if (value.IsString()) return JsonScalar(value.AsString());
  if (value.IsBool()) return JsonScalar(value.AsBool());
  if (value.IsInteger()) {
    const int64_t n = value.AsInteger();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return engine::Error("the integer " + std::to_string(n) + " is out of the range of a 32-bit integer");
    return JsonScalar(static_cast<int32_t>(n));
  }
  if (value.IsNumber()) return JsonScalar(static_cast<float>(value.AsNumber()));
  return engine::Error("a string, a number or a boolean is expected, got " + value.Describe());
}

}  // namespace qylvane
