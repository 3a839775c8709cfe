#include "core/catalogue/chart_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qylvane {

const std::string& ChartInfo::DifficultyText() {
  if (!difficultyText.empty()) return difficultyText;
  // A non-finite or huge number from a broken catalogue must not reach an integer conversion.
  const float whole = std::isfinite(difficulty) ? std::trunc(difficulty) : 0.0f;
  const int64_t n = static_cast<int64_t>(
      std::clamp<double>(whole, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  difficultyText = std::to_string(n);
  if (difficulty - whole > 0.25f) difficultyText += "+";
  return difficultyText;
}

}  // namespace qylvane
