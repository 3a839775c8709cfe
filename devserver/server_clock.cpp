/*
 * Both text functions work in the machine's local time zone, and ParseDateTime calls DateTimeText
 * to check its own result.
 */
#include "devserver/server_clock.h"

#include <cstdio>

namespace devserver {

std::time_t ServerClock::Now() const {
  return fixed_ ? *fixed_ : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

std::string DateTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::optional<std::time_t> ParseDateTime(const std::string& text) {
  std::tm local{};
  char rest = 0;
  // The %c must find nothing: six fields from exactly 19 characters means no tail.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                                       &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &rest) != 6) {
    return std::nullopt;
  }
  // tm counts years from 1900 and months from 0, so 2026-02 becomes 126 and 1.
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == -1) return std::nullopt;
  // A text such as "2026-02-30 ..." normalises to another day: not a date.
  if (DateTimeText(time) != text) return std::nullopt;
  return time;
}

}  // namespace devserver
