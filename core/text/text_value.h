// One argument of a localised text: absent, a Boolean, an integer, a single- or double-precision
// number, or a text. Templates insert its text form and test its number form; plain texts with "{0}"
// placeholders insert its text form too.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qylvane {

class TextValue {
 public:
  using Variant = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string>;

  TextValue() = default;  // absent
  TextValue(std::nullopt_t) {}
  TextValue(bool value) : value_(value) {}
  template <std::signed_integral T>
  requires(!std::same_as<T, bool>) TextValue(T value) : value_(static_cast<std::int64_t>(value)) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>) TextValue(T value) : value_(static_cast<std::uint64_t>(value)) {}
  TextValue(float value) : value_(value) {}
  TextValue(double value) : value_(value) {}
  TextValue(std::string value) : value_(std::move(value)) {}
  TextValue(std::string_view value) : value_(std::string(value)) {}
  TextValue(const char* value) : value_(std::string(value)) {}

  bool IsAbsent() const { return std::holds_alternative<std::monostate>(value_); }
  const Variant& value() const { return value_; }

  // The value's own text form: "True"/"False", decimal integers, the shortest text that reads back to
  // the same number, the text itself; none when absent.
  std::optional<std::string> ToText() const;

 private:
  Variant value_;
};

}  // namespace qylvane
