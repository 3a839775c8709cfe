/*
 * Builds each rounding on the one-argument version, which relies on std::round because that
 * ignores the current rounding mode.
 */
#include "engine/text/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double RoundHalfToEven(double value) {
  if (!std::isfinite(value)) return value;
  // std::round sends ties away from zero, so a tie is halved first: 2.5 becomes 1.25, then 1, then
  // 2, while 3.5 becomes 1.75, then 2, then 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return std::round(value);
}

double RoundHalfToEven(double value, int digits) {
  if (!std::isfinite(value)) return value;
  digits = std::clamp(digits, 0, 15);
  double scale = std::pow(10.0, digits);
  double scaled = value * scale;
  // Beyond 2^52 every double is already whole at this scale.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
  return RoundHalfToEven(scaled) / scale;
}

int32_t RoundHalfToEvenToInt(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfToEven(value);
  // Clamped while still a double, since casting an out-of-range double to an integer is undefined.
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace engine
