// Reads JSON texts into records described by their `Fields()` (see json_field.h), through simdjson.
// A key missing from the text, or holding null, keeps the record's default; a list present replaces the
// default whole (even when empty); keys the record does not name are ignored; integers are accepted where
// floats are expected. Any other mismatch fails the whole read with a message naming the place.
// Keep one JsonReader for texts read often: it reuses its parse buffers.
#pragma once

#include <simdjson.h>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/result.h"
#include "engine/text/json_field.h"

namespace engine {

namespace json_detail {

// Collects the first failure and the path to it, built outwards as the failure unwinds.
struct ReadContext {
  std::string message;
  std::string path;

  bool Fail(std::string text) {
    message = std::move(text);
    return false;
  }
  void PrependKey(std::string_view key) {
    path.insert(0, path.empty() || path[0] == '[' ? std::string(key) : std::string(key) + ".");
  }
  void PrependIndex(size_t index) {
    path.insert(0, "[" + std::to_string(index) + (path.empty() || path[0] == '[' ? "]" : "]."));
  }
  std::string Describe() const { return path.empty() ? message : path + ": " + message; }
};

const char* TypeName(simdjson::dom::element_type type);

// The least double that rounds to float infinity: halfway between the largest float and 2^128.
inline constexpr double kFloatOverflow = 0x1.ffffffp+127;

template <class T>
bool ReadValue(simdjson::dom::element element, T& out, ReadContext& ctx);

template <JsonRecord T>
bool ReadRecord(simdjson::dom::element element, T& out, ReadContext& ctx) {
  simdjson::dom::object object;
  if (element.get_object().get(object) != simdjson::SUCCESS) {
    return ctx.Fail(std::string("expected an object, found ") + TypeName(element.type()));
  }
  constexpr auto fields = FieldsOf<T>();
  for (auto member : object) {
    if (member.value.is_null()) continue;
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
          (void)((member.key == field.name ? (ok = ReadValue(member.value, out.*(field.member), ctx), true) : false) ||
                 ...);
        },
        fields);
    if (!ok) {
      ctx.PrependKey(member.key);
      return false;
    }
  }
  return true;
}

template <class T>
bool ReadInteger(simdjson::dom::element element, T& out, ReadContext& ctx) {
  if (element.is_int64()) {
    int64_t v = element.get_int64().value_unsafe();
    if constexpr (std::is_signed_v<T>) {
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
        return ctx.Fail("integer " + std::to_string(v) + " is out of range");
      }
    } else {
      if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) {
        return ctx.Fail("integer " + std::to_string(v) + " is out of range");
      }
    }
    out = static_cast<T>(v);
    return true;
  }
  if (element.is_uint64()) {
    uint64_t v = element.get_uint64().value_unsafe();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
      return ctx.Fail("integer " + std::to_string(v) + " is out of range");
    }
    out = static_cast<T>(v);
    return true;
  }
  return ctx.Fail(std::string("expected an integer, found ") + TypeName(element.type()));
}

template <class T>
bool ReadValue(simdjson::dom::element element, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (element.get_bool().get(out) != simdjson::SUCCESS) {
      return ctx.Fail(std::string("expected true or false, found ") + TypeName(element.type()));
    }
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(element, out, ctx);
  } else if constexpr (std::is_same_v<T, float>) {
    double v;
    if (element.get_double().get(v) != simdjson::SUCCESS) {
      return ctx.Fail(std::string("expected a number, found ") + TypeName(element.type()));
    }
    // Out of range only when it would round to infinity: the shortest text of the largest float
    // ("3.4028235e38") reads as a double a little above it.
    if (std::fabs(v) >= kFloatOverflow) return ctx.Fail("number is out of range");
    out = static_cast<float>(v);
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    if (element.get_double().get(out) != simdjson::SUCCESS) {
      return ctx.Fail(std::string("expected a number, found ") + TypeName(element.type()));
    }
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string_view v;
    if (element.get_string().get(v) != simdjson::SUCCESS) {
      return ctx.Fail(std::string("expected a string, found ") + TypeName(element.type()));
    }
    out.assign(v.data(), v.size());
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (element.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type inner{};
    if (!ReadValue(element, inner, ctx)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    simdjson::dom::array array;
    if (element.get_array().get(array) != simdjson::SUCCESS) {
      return ctx.Fail(std::string("expected a list, found ") + TypeName(element.type()));
    }
    T list;
    list.reserve(array.size());
    size_t index = 0;
    for (simdjson::dom::element item : array) {
      // A null item reads as the item type's default, as a null key does for a field.
      auto& slot = list.emplace_back();
      if (!item.is_null() && !ReadValue(item, slot, ctx)) {
        ctx.PrependIndex(index);
        return false;
      }
      ++index;
    }
    out = std::move(list);
    return true;
  } else if constexpr (JsonRecord<T>) {
    // A record present in the text starts from its own defaults, as a list starts empty.
    T fresh{};
    if (!ReadRecord(element, fresh, ctx)) return false;
    out = std::move(fresh);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "this member type has no JSON form");
  }
}

}  // namespace json_detail

class JsonReader {
 public:
  // Reads a whole text into a T (a record, or a list or plain value). A text that is not JSON, holds
  // null, or does not fit T fails.
  template <class T>
  Result<T> Read(std::string_view text) {
    simdjson::dom::element root;
    auto error = parser_.parse(text.data(), text.size()).get(root);
    if (error != simdjson::SUCCESS) return Error(std::string("not JSON: ") + simdjson::error_message(error));
    if (root.is_null()) return Error("the text holds null");
    T value{};
    json_detail::ReadContext ctx;
    if (!json_detail::ReadValue(root, value, ctx)) {
      std::string why = ctx.Describe();
      return Error(why.empty() ? "unreadable text" : std::move(why));
    }
    return Result<T>::Success(std::move(value));
  }

 private:
  simdjson::dom::parser parser_;
};

// One-off read with a parser of its own.
template <class T>
Result<T> ReadJson(std::string_view text) {
  JsonReader reader;
  return reader.Read<T>(text);
}

}  // namespace engine
