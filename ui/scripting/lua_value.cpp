/*
 * Reads, compares and prints the variant behind a script value. On a type mismatch the readers
 * fall back to zero or to a shared static empty object, which lets them return references without
 * a dangling temporary. Describe picks its reader by the Is... tests.
 */
#include "ui/scripting/lua_value.h"

#include <charconv>

#include "ui/scripting/lua_host_object.h"

namespace qylvane {

int64_t LuaValue::AsInteger() const {
  if (IsInteger()) return std::get<int64_t>(data_);
  return 0;
}

double LuaValue::AsNumber() const {
  if (IsInteger()) return static_cast<double>(std::get<int64_t>(data_));
  if (auto* d = std::get_if<double>(&data_)) return *d;
  return 0;
}

const std::string& LuaValue::AsString() const {
  static const std::string empty;
  auto* s = std::get_if<std::string>(&data_);
  return s ? *s : empty;
}

const std::shared_ptr<LuaHostObject>& LuaValue::AsHost() const {
  static const std::shared_ptr<LuaHostObject> none;
  auto* h = std::get_if<std::shared_ptr<LuaHostObject>>(&data_);
  return h ? *h : none;
}

const LuaValue::List& LuaValue::AsList() const {
  static const List empty;
  auto* l = std::get_if<std::shared_ptr<const List>>(&data_);
  return l ? **l : empty;
}

const std::shared_ptr<const LuaReference>& LuaValue::AsReference() const {
  static const std::shared_ptr<const LuaReference> none;
  auto* r = std::get_if<std::shared_ptr<const LuaReference>>(&data_);
  return r ? *r : none;
}

bool LuaValue::operator==(const LuaValue& other) const {
  // Lists are held by pointer, so the variant's own comparison would call two separately built
  // lists {1, 2} different.
  if (IsList() && other.IsList()) return AsList() == other.AsList();
  // The variant compares the held type first, so integer 1 and number 1.0 are not equal.
  return data_ == other.data_;
}

std::string LuaValue::Describe() const {
  if (IsNil()) return "nil";
  if (IsBool()) return AsBool() ? "true" : "false";
  if (IsInteger()) return std::to_string(AsInteger());
  if (IsNumber()) {
    char buffer[32];
    // Writes the shortest text that reads back as the same double: 0.5 gives "0.5", and 2.0 gives
    // "2", just like the integer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, AsNumber());
    return ec == std::errc() ? std::string(buffer, end) : "number";
  }
  if (IsString()) return AsString();
  if (IsHost()) return std::string(AsHost()->HostTypeName());
  if (IsList()) return "list of " + std::to_string(AsList().size());
  return "script value";
}

}  // namespace qylvane
