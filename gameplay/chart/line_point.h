// One point of a chart line; two consecutive points form a segment, eased in x by the first point's curve.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane::InLevel {

struct LinePoint {
  float time = 0.0f;
  // Fraction of the scene width; 0.5 is the right edge.
  float xPosition = 0.0f;
  engine::Color32 color{0, 0, 0, 255};
  int32_t easeType = 0;
  // The `index` of the canvas move that carries the point.
  int32_t canvasIndex = 0;
  float floorPosition = 0.0f;

  bool operator==(const LinePoint&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("time", &LinePoint::time), engine::Field("xPosition", &LinePoint::xPosition),
                             engine::Field("color", &LinePoint::color), engine::Field("easeType", &LinePoint::easeType),
                             engine::Field("canvasIndex", &LinePoint::canvasIndex),
                             engine::Field("floorPosition", &LinePoint::floorPosition));
  }
};

}  // namespace qylvane::InLevel
