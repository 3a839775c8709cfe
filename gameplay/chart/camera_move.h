// The camera's motion: scale (1 = natural size; an empty list leaves the scale alone) and x position.
#pragma once

#include <vector>

#include "engine/text/json_field.h"
#include "gameplay/chart/key_point.h"

namespace qylvane::InLevel {

struct CameraMove {
  std::vector<KeyPoint> scaleKeyPoints{KeyPoint{0.0f, 1.0f, 0, 0.0f}};
  std::vector<KeyPoint> xPositionKeyPoints{KeyPoint{}};

  bool operator==(const CameraMove&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("scaleKeyPoints", &CameraMove::scaleKeyPoints),
                             engine::Field("xPositionKeyPoints", &CameraMove::xPositionKeyPoints));
  }
};

}  // namespace qylvane::InLevel
