// The motion of one canvas: its x position eased between keys and its scroll speed in floor units per
// second. Charts number canvases 0, 1, 2, ... in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/json_field.h"
#include "gameplay/chart/key_point.h"

namespace qylvane::InLevel {

struct CanvasMove {
  int32_t index = 0;
  std::vector<KeyPoint> xPositionKeyPoints{KeyPoint{}};
  std::vector<KeyPoint> speedKeyPoints{KeyPoint{0.0f, 1.0f, 0, 0.0f}};

  bool operator==(const CanvasMove&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("index", &CanvasMove::index),
                             engine::Field("xPositionKeyPoints", &CanvasMove::xPositionKeyPoints),
                             engine::Field("speedKeyPoints", &CanvasMove::speedKeyPoints));
  }
};

}  // namespace qylvane::InLevel
