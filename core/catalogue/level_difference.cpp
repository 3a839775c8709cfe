/*
 * Secures a chart record first and then looks up its class colour, so a null chart ends with an
 * empty class name and the default colour.
 */
#include "core/catalogue/level_difference.h"

#include <utility>

namespace qylvane {

LevelDifference::LevelDifference(std::shared_ptr<ChartInfo> chart, const std::map<std::string, engine::Color>& colors)
    : chartInfo(chart ? std::move(chart) : std::make_shared<ChartInfo>()) {
  if (chartInfo->level.empty()) return;
  if (auto it = colors.find(chartInfo->level); it != colors.end()) color = it->second;
}

}  // namespace qylvane
