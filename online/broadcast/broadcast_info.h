// One broadcast of the ticker: its message, validity window, repetition interval and whether it counts
// down to its end. Made from the "get_broadcasts" answer once its time texts have been read.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/date_time.h"

namespace qylvane {

struct BroadcastInfo {
  std::string broadcastId;
  std::string message;
  // Local date-times, compared with the local time now.
  engine::LocalDateTime startTime{};
  engine::LocalDateTime endTime{};
  // Seconds; 0 or less: shown once.
  int32_t interval = 0;
  bool isCountdown = false;

  bool operator==(const BroadcastInfo&) const = default;
};

}  // namespace qylvane
