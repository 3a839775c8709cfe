// One chart line: its points in time order, its notes and the colour keys of the line and its judge ring.
#pragma once

#include <vector>

#include "engine/text/json_field.h"
#include "gameplay/chart/color_key_point.h"
#include "gameplay/chart/line_point.h"
#include "gameplay/chart/note.h"

namespace qylvane::InLevel {

struct Line {
  std::vector<LinePoint> linePoints;
  std::vector<Note> notes;
  std::vector<ColorKeyPoint> judgeRingColor;
  std::vector<ColorKeyPoint> lineColor;

  bool operator==(const Line&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("linePoints", &Line::linePoints), engine::Field("notes", &Line::notes),
                             engine::Field("judgeRingColor", &Line::judgeRingColor),
                             engine::Field("lineColor", &Line::lineColor));
  }
};

}  // namespace qylvane::InLevel
