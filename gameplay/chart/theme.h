// A chart's colour theme: [0] background, [1] notes, [2] user interface and hit effects. A theme (or a
// chart) that names no colours plays on a dark field: lines are mostly light, and a white field would
// hide them.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane::InLevel {

struct Theme {
  std::vector<engine::Color32> colorsList{{20, 24, 40, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}};

  bool operator==(const Theme&) const = default;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("colorsList", &Theme::colorsList)); }
};

}  // namespace qylvane::InLevel
