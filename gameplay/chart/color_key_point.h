// A colour key of a line or judge ring: from its time to the next key's the colour runs linearly from
// startColor to endColor; the last key holds startColor.
#pragma once

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane::InLevel {

struct ColorKeyPoint {
  engine::Color32 startColor{0, 0, 0, 255};
  engine::Color32 endColor{0, 0, 0, 255};
  float time = 0.0f;

  bool operator==(const ColorKeyPoint&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("startColor", &ColorKeyPoint::startColor),
                             engine::Field("endColor", &ColorKeyPoint::endColor),
                             engine::Field("time", &ColorKeyPoint::time));
  }
};

}  // namespace qylvane::InLevel
