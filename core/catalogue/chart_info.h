// The catalogue's record of one difficulty of a level: the chart's asset key, its difficulty class
// ("EZ", "HD", ...), the difficulty number and how it is shown.
#pragma once

#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct ChartInfo {
  // Also the asset key of the chart text.
  std::string id;
  // The difficulty class name.
  std::string level;
  float difficulty = 0.0f;
  std::string designer;
  // Empty until derived from `difficulty` (see DifficultyText).
  std::string difficultyText;

  // The shown difficulty: the stored text, or, when that is empty, the whole part of the difficulty,
  // followed by "+" when the fraction is above 0.25. The derived text is stored.
  const std::string& DifficultyText();

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &ChartInfo::id), engine::Field("level", &ChartInfo::level),
                             engine::Field("difficulty", &ChartInfo::difficulty),
                             engine::Field("designer", &ChartInfo::designer),
                             engine::Field("difficultyText", &ChartInfo::difficultyText));
  }
};

}  // namespace qylvane
