// JSON forms of the engine's colour and vector types, as records keyed by channel ("r", "g", "b", "a")
// or axis ("x", "y", "z"); a byte channel outside 0..255 fails the read.
#pragma once

#include "engine/core/math.h"
#include "engine/text/json_field.h"

namespace engine {

template <>
struct JsonDescription<Color32> {
  static constexpr auto Fields() {
    return FieldList(Field("r", &Color32::r), Field("g", &Color32::g), Field("b", &Color32::b),
                     Field("a", &Color32::a));
  }
};

template <>
struct JsonDescription<Color> {
  static constexpr auto Fields() {
    return FieldList(Field("r", &Color::r), Field("g", &Color::g), Field("b", &Color::b), Field("a", &Color::a));
  }
};

template <>
struct JsonDescription<Vector2> {
  static constexpr auto Fields() { return FieldList(Field("x", &Vector2::x), Field("y", &Vector2::y)); }
};

template <>
struct JsonDescription<Vector3> {
  static constexpr auto Fields() {
    return FieldList(Field("x", &Vector3::x), Field("y", &Vector3::y), Field("z", &Vector3::z));
  }
};

}  // namespace engine
