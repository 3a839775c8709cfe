/*
 * Reads the system clock in UTC and asks the C library for the local zone's current offset,
 * daylight saving included.
 */
#include "engine/core/wall_clock.h"

#include <ctime>

namespace engine {

std::chrono::system_clock::time_point SystemWallClock::UtcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds SystemWallClock::UtcOffset() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace engine
