// LuaValue: one value crossing between scripts and the game (arguments, return values, script fields,
// graph variables): nil, a boolean, an integer, a number, a string, a host object, a list (a script
// sees a sequence table) or a reference that keeps a script's own table, function or coroutine alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qylvane {

class LuaHostObject;
class LuaReference;

class LuaValue {
 public:
  using List = std::vector<LuaValue>;

  LuaValue() = default;
  LuaValue(std::nullptr_t) {}
  LuaValue(bool value) : data_(value) {}
  LuaValue(int value) : data_(static_cast<int64_t>(value)) {}
  LuaValue(int64_t value) : data_(value) {}
  LuaValue(double value) : data_(value) {}
  LuaValue(float value) : data_(static_cast<double>(value)) {}
  LuaValue(std::string value) : data_(std::move(value)) {}
  LuaValue(const char* value) : data_(std::string(value)) {}
  LuaValue(std::string_view value) : data_(std::string(value)) {}
  LuaValue(std::shared_ptr<LuaHostObject> host) {
    if (host) data_ = std::move(host);
  }
  LuaValue(std::shared_ptr<const LuaReference> reference) {
    if (reference) data_ = std::move(reference);
  }
  static LuaValue FromList(List values) { return LuaValue(std::make_shared<const List>(std::move(values))); }

  bool IsNil() const { return std::holds_alternative<std::monostate>(data_); }
  bool IsBool() const { return std::holds_alternative<bool>(data_); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(data_); }
  // An integer or a floating number.
  bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(data_); }
  bool IsString() const { return std::holds_alternative<std::string>(data_); }
  bool IsHost() const { return std::holds_alternative<std::shared_ptr<LuaHostObject>>(data_); }
  bool IsList() const { return std::holds_alternative<std::shared_ptr<const List>>(data_); }
  bool IsReference() const { return std::holds_alternative<std::shared_ptr<const LuaReference>>(data_); }

  // Read only after the matching Is... test; otherwise they give false, 0, "" or null.
  bool AsBool() const { return IsBool() && std::get<bool>(data_); }
  int64_t AsInteger() const;
  double AsNumber() const;
  const std::string& AsString() const;
  const std::shared_ptr<LuaHostObject>& AsHost() const;
  const List& AsList() const;
  const std::shared_ptr<const LuaReference>& AsReference() const;
  // The host object when it is a T, else null.
  template <class T>
  std::shared_ptr<T> AsHostOf() const {
    return std::dynamic_pointer_cast<T>(AsHost());
  }

  // Lists compare element by element; hosts and references by identity.
  bool operator==(const LuaValue& other) const;

  // A short text for logs and messages: the value itself for scalars, the kind otherwise.
  std::string Describe() const;

 private:
  explicit LuaValue(std::shared_ptr<const List> list) : data_(std::move(list)) {}

  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<LuaHostObject>,
               std::shared_ptr<const LuaReference>, std::shared_ptr<const List>>
      data_;
};

}  // namespace qylvane
