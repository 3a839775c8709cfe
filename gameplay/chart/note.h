// One note of a chart line: a tap, drag or hold at a time in beats, with its floor position on the
// canvas of its segment.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/json_field.h"

namespace qylvane::InLevel {

struct Note {
  static constexpr int32_t kTap = 0;
  static constexpr int32_t kDrag = 1;
  static constexpr int32_t kHold = 2;

  int32_t type = 0;
  float time = 0.0f;
  float floorPosition = 0.0f;
  // Holds only: [0] end time in beats, [1] the end's canvas as a position in the chart's canvas list
  // (rounded by adding 0.5 and truncating), [2] the end's floor position on that canvas.
  std::vector<float> otherInformations;

  bool operator==(const Note&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("type", &Note::type), engine::Field("time", &Note::time),
                             engine::Field("floorPosition", &Note::floorPosition),
                             engine::Field("otherInformations", &Note::otherInformations));
  }
};

}  // namespace qylvane::InLevel
