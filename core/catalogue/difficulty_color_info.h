// The catalogue's colour of one difficulty class, shown on that class's difficulty buttons and labels.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane {

struct DifficultyColorInfo {
  std::string difficultyName;
  engine::Color color = engine::Color::Black();

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("difficultyName", &DifficultyColorInfo::difficultyName),
                             engine::Field("color", &DifficultyColorInfo::color));
  }
};

}  // namespace qylvane
