// One key of a chart's timeline: a tempo shift, a canvas speed or x position, or a camera scale or x
// position, depending on the list that holds it. Times in beats.
#pragma once

#include <cstdint>

#include "engine/text/json_field.h"

namespace qylvane::InLevel {

struct KeyPoint {
  float time = 0.0f;
  float value = 0.0f;
  // Easing curve (0..18) from this key to the next; unused in tempo and speed lists.
  int32_t easeType = 0;
  float floorPosition = 0.0f;

  bool operator==(const KeyPoint&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("time", &KeyPoint::time), engine::Field("value", &KeyPoint::value),
                             engine::Field("easeType", &KeyPoint::easeType),
                             engine::Field("floorPosition", &KeyPoint::floorPosition));
  }
};

}  // namespace qylvane::InLevel
