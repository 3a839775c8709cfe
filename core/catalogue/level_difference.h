// One difficulty of a level in the level model: its catalogue chart record, the colour of its class and
// the player's best result on it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/catalogue/chart_info.h"
#include "core/save/best_score.h"
#include "engine/core/math.h"

namespace qylvane {

class LevelDifference {
 public:
  // `chart` may be null (a chart id the catalogue does not list): the difficulty then gets an empty
  // record and no colour. A class missing from `colors` gets no colour either.
  LevelDifference(std::shared_ptr<ChartInfo> chart, const std::map<std::string, engine::Color>& colors);

  // Never null.
  std::shared_ptr<ChartInfo> chartInfo;
  BestScore bestScore;
  // Transparent black when there is no colour.
  engine::Color color = engine::Color::Clear();
};

}  // namespace qylvane
