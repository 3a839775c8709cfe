// How a record names its JSON fields: one static `Fields()` per record, listing each key with the member
// it maps to, in the order they are written. The same list drives reading and writing.
//
//   struct Point {
//     float x = 0;
//     std::vector<int> tags;
//     static constexpr auto Fields() {
//       return engine::FieldList(engine::Field("x", &Point::x), engine::Field("tags", &Point::tags));
//     }
//   };
//
// Member types: bool, integers, float, double, std::string, std::optional<T>, std::vector<T> and other
// records (anything with such a Fields()). A type that cannot carry its own list (an engine value type)
// gets one by specialising JsonDescription<T> with the same static Fields().
#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine {

template <class Record, class Member>
struct JsonField {
  std::string_view name;
  Member Record::*member;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(std::string_view name, Member Record::*member) {
  return {name, member};
}

template <class... Fields>
constexpr std::tuple<Fields...> FieldList(Fields... fields) {
  return {fields...};
}

namespace json_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace json_detail

template <class T>
struct JsonDescription;

template <class T>
concept HasOwnJsonFields = requires {
  T::Fields();
};
template <class T>
concept HasJsonDescription = requires {
  JsonDescription<T>::Fields();
};

// A type that describes its JSON fields.
template <class T>
concept JsonRecord = HasOwnJsonFields<T> || HasJsonDescription<T>;

template <JsonRecord T>
constexpr auto FieldsOf() {
  if constexpr (HasOwnJsonFields<T>) {
    return T::Fields();
  } else {
    return JsonDescription<T>::Fields();
  }
}

}  // namespace engine
