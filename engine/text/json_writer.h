// Writes records described by their `Fields()` (see json_field.h) as compact JSON, keys in declared order.
// Floats are written in the shortest form that reads back to the same float (0.9f as 0.9), doubles
// likewise; a number that is not finite has no JSON form and is written as null. An empty optional is
// written as null.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/text/json_field.h"

namespace engine {

namespace json_detail {

void AppendString(std::string& out, std::string_view text);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

template <class T>
void AppendInteger(std::string& out, T value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <class T>
void WriteValue(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    AppendInteger(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    AppendDouble(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(out, value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      WriteValue(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      WriteValue(out, item);
    }
    out += ']';
  } else if constexpr (JsonRecord<T>) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
          ((out += first ? "" : ",", first = false, AppendString(out, field.name), out += ':',
            WriteValue(out, value.*(field.member))),
           ...);
        },
        FieldsOf<T>());
    out += '}';
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON form");
  }
}

}  // namespace json_detail

// The JSON text of a record (or of a list or plain value).
template <class T>
std::string WriteJson(const T& value) {
  std::string out;
  json_detail::WriteValue(out, value);
  return out;
}

}  // namespace engine
