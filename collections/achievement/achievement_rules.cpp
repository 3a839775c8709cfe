/*
 * Turns an achievement's time text into a short date and drops repeated achievements from a list.
 * AchieveTimeString tries the device's own format first, then the engine's parser, and shows the
 * text unchanged when both refuse it.
 */
#include "collections/achievement/achievement_rules.h"

#include <cstdio>
#include <optional>
#include <set>

#include "engine/text/date_time.h"

namespace qylvane {

namespace {

// The device's default date-time text ("MM/dd/yyyy HH:mm:ss"), which achievements added on the device
// carry; its local date.
std::optional<std::chrono::year_month_day> DeviceDate(const std::string& text) {
  unsigned month = 0, day = 0;
  int year = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The closing %c matches only when text follows the seconds, so a count of exactly 6 means
  // nothing was left over: "03/05/2024 10:20:30Z" gives 7 and is refused.
  if (std::sscanf(text.c_str(), "%2u/%2u/%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  // ok() turns down days the month lacks, such as 02/30/2024.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return date;
}

}  // namespace

std::string AchievementRules::AchieveTimeString(const std::string& getTime, std::chrono::seconds localUtcOffset) {
  // A device text is already local, so the offset is not applied to it: "03/05/2024 10:20:30"
  // becomes "2024.3.5".
  std::optional<std::chrono::year_month_day> date = DeviceDate(getTime);
  if (!date) {
    engine::Result<engine::LocalDateTime> parsed = engine::ParseDateTime(getTime, localUtcOffset);
    if (!parsed.ok()) return getTime;
    date = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(*parsed)};
  }
  const std::chrono::year_month_day day = *date;
  return std::to_string(static_cast<int>(day.year())) + "." + std::to_string(static_cast<unsigned>(day.month())) + "." +
         std::to_string(static_cast<unsigned>(day.day()));
}

std::vector<AchievementInfo> AchievementRules::Unique(const std::vector<AchievementInfo>& list) {
  std::vector<AchievementInfo> unique;
  std::set<std::string> seen;
  for (const AchievementInfo& info : list) {
    // insert reports true only for an id not met before, so later repeats are dropped.
    if (seen.insert(info.achievementId).second) unique.push_back(info);
  }
  return unique;
}

}  // namespace qylvane
