// Reads JSON texts into records described by their `Fields()` (see json_field.h), through simdjson.
// A key missing from the text, or holding null, keeps the record's default; a list present replaces the
// default whole (even when empty); keys the record does not name are ignored; integers are accepted where
// floats are expected. Any other mismatch fails the whole read with a message naming the place.
// Keep one JsonReader for texts read often: it reuses its parse buffers. simdjson itself stays in the
// source file: the records' reading walks a parsed value through the small handle below.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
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

// One value of a parsed text, valid while its parser holds that text.
class Element {
 public:
  enum class Kind { Array, Object, Int64, Uint64, Double, String, Bool, Null };

  Kind kind() const;
  bool IsNull() const { return kind() == Kind::Null; }
  // "a list", "an object", "an integer"... for messages.
  const char* TypeName() const;

  // False when the value is of another kind (or, for a double, no number at all).
  bool GetBool(bool& out) const;
  bool GetInt64(int64_t& out) const;
  bool GetUint64(uint64_t& out) const;
  bool GetDouble(double& out) const;
  bool GetString(std::string_view& out) const;

  // Visits the members (key, value) or the items of an object or a list until `visit` answers false;
  // false when the value is of another kind. `size` is the list's length.
  template <class F>
  bool ForEachMember(F&& visit) const {
    return ForEachMemberIn(
        [](void* f, std::string_view key, const Element& value) { return (*static_cast<F*>(f))(key, value); }, &visit);
  }
  template <class F>
  bool ForEachItem(F&& visit, size_t& size) const {
    return ForEachItemIn([](void* f, const Element& item) { return (*static_cast<F*>(f))(item); }, &visit, size);
  }

 private:
  friend struct ElementAccess;
  using MemberVisit = bool (*)(void*, std::string_view, const Element&);
  using ItemVisit = bool (*)(void*, const Element&);
  bool ForEachMemberIn(MemberVisit visit, void* context) const;
  bool ForEachItemIn(ItemVisit visit, void* context, size_t& size) const;

  // simdjson's element: a document pointer and a tape index.
  alignas(8) unsigned char bytes_[16] = {};
};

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

// The least double that rounds to float infinity: halfway between the largest float and 2^128.
inline constexpr double kFloatOverflow = 0x1.ffffffp+127;

template <class T>
bool ReadValue(const Element& element, T& out, ReadContext& ctx);

template <JsonRecord T>
bool ReadRecord(const Element& element, T& out, ReadContext& ctx) {
  constexpr auto fields = FieldsOf<T>();
  bool ok = true;
  const bool isObject = element.ForEachMember([&](std::string_view key, const Element& value) {
    if (value.IsNull()) return true;
    std::apply(
        [&](const auto&... field) {
          (void)((key == field.name ? (ok = ReadValue(value, out.*(field.member), ctx), true) : false) || ...);
        },
        fields);
    if (!ok) ctx.PrependKey(key);
    return ok;
  });
  if (!isObject) return ctx.Fail(std::string("expected an object, found ") + element.TypeName());
  return ok;
}

template <class T>
bool ReadInteger(const Element& element, T& out, ReadContext& ctx) {
  if (int64_t v; element.GetInt64(v)) {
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
  if (uint64_t v; element.GetUint64(v)) {
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
      return ctx.Fail("integer " + std::to_string(v) + " is out of range");
    }
    out = static_cast<T>(v);
    return true;
  }
  return ctx.Fail(std::string("expected an integer, found ") + element.TypeName());
}

template <class T>
bool ReadValue(const Element& element, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!element.GetBool(out)) return ctx.Fail(std::string("expected true or false, found ") + element.TypeName());
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(element, out, ctx);
  } else if constexpr (std::is_same_v<T, float>) {
    double v;
    if (!element.GetDouble(v)) return ctx.Fail(std::string("expected a number, found ") + element.TypeName());
    // Out of range only when it would round to infinity: the shortest text of the largest float
    // ("3.4028235e38") reads as a double a little above it.
    if (std::fabs(v) >= kFloatOverflow) return ctx.Fail("number is out of range");
    out = static_cast<float>(v);
    return true;
  } else if constexpr (std::is_same_v<T, double>) {
    if (!element.GetDouble(out)) return ctx.Fail(std::string("expected a number, found ") + element.TypeName());
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string_view v;
    if (!element.GetString(v)) return ctx.Fail(std::string("expected a string, found ") + element.TypeName());
    out.assign(v.data(), v.size());
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (element.IsNull()) {
      out.reset();
      return true;
    }
    typename T::value_type inner{};
    if (!ReadValue(element, inner, ctx)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    T list;
    size_t index = 0;
    bool ok = true;
    size_t size = 0;
    const bool isList = element.ForEachItem(
        [&](const Element& item) {
          if (index == 0) list.reserve(size);
          // A null item reads as the item type's default, as a null key does for a field.
          auto& slot = list.emplace_back();
          if (!item.IsNull() && !ReadValue(item, slot, ctx)) {
            ctx.PrependIndex(index);
            ok = false;
            return false;
          }
          ++index;
          return true;
        },
        size);
    if (!isList) return ctx.Fail(std::string("expected a list, found ") + element.TypeName());
    if (!ok) return false;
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

// A parser whose buffers a reader keeps between texts.
class Parsed {
 public:
  Parsed();
  ~Parsed();
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  // The text's root value, or why it is no JSON ("not JSON: ..."); valid until the next Parse.
  Result<Element> Parse(std::string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace json_detail

class JsonReader {
 public:
  // Reads a whole text into a T (a record, or a list or plain value). A text that is not JSON, holds
  // null, or does not fit T fails.
  template <class T>
  Result<T> Read(std::string_view text) {
    Result<json_detail::Element> root = parser_.Parse(text);
    if (!root) return Error(root.error());
    if (root->IsNull()) return Error("the text holds null");
    T value{};
    json_detail::ReadContext ctx;
    if (!json_detail::ReadValue(*root, value, ctx)) {
      std::string why = ctx.Describe();
      return Error(why.empty() ? "unreadable text" : std::move(why));
    }
    return Result<T>::Success(std::move(value));
  }

 private:
  json_detail::Parsed parser_;
};

// One-off read with a parser of its own.
template <class T>
Result<T> ReadJson(std::string_view text) {
  JsonReader reader;
  return reader.Read<T>(text);
}

}  // namespace engine
