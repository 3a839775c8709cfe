// Reading calendar date-times from the texts servers send ("2026-03-01 18:30:00", "2026-03-01T09:30:00Z",
// "2026/03/01 18:30", "2026-03-01"), as local date-times: time points whose calendar fields, read as
// UTC, are the local date and time (the form WallClock::LocalNow gives). A text without a zone is
// taken as local already; one with "Z" or an offset is moved to local time by the given offset.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

using LocalDateTime = std::chrono::system_clock::time_point;

// Date with "-", "/" or "." between year, month and day; then optionally "T" or blanks, hours and
// minutes, seconds, a fraction of a second, and "Z" or "+hh:mm" / "-hhmm". Surrounding blanks are
// allowed. Anything else, or a date or time that does not exist (February 30, 24:00), fails.
Result<LocalDateTime> ParseDateTime(std::string_view text, std::chrono::seconds localUtcOffset);

// The default date-time text of a local date-time: "MM/dd/yyyy HH:mm:ss".
std::string DateTimeText(LocalDateTime at);
// The current local time of the runtime's wall clock as that text.
std::string LocalNowText();

}  // namespace engine
