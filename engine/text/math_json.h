// JSON forms of the engine's colour types, as records keyed by channel ("r", "g", "b", "a"); a byte
// channel outside 0..255 fails the read.
#pragma once

#include "engine/core/math.h"
#include "engine/text/json_field.h"

namespace engine {

template <>
struct JsonDescription<Color32> {
  static constexpr auto Fields() {
    return FieldList(Field("r", &Color32::r), Field("g", &Color32::g), Field("b", &Color32::b), Field("a", &Color32::a));
  }
};

template <>
struct JsonDescription<Color> {
  static constexpr auto Fields() {
    return FieldList(Field("r", &Color::r), Field("g", &Color::g), Field("b", &Color::b), Field("a", &Color::a));
  }
};

}  // namespace engine
