/*
 * Parses date-time text strictly from left to right with a small cursor, and formats time points
 * back to text. Parsing checks the date first, then an optional time with fraction and zone, and
 * fails unless the whole text is used up. Results hold local calendar fields as if they were UTC,
 * so both directions use plain UTC arithmetic and the system's time zone is never consulted.
 */
#include "engine/text/date_time.h"

#include <cctype>
#include <ctime>
#include <string>

#include "engine/core/time.h"

namespace engine {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The zero character stands for the end, so callers can test the next character without a bounds
  // check.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Skip() { ++pos_; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  void SkipBlanks() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Reads between `minDigits` and `maxDigits` decimal digits; false when fewer are there.
  bool Number(int minDigits, int maxDigits, int& out) {
    int digits = 0;
    // `out` is overwritten even when the read fails. Digits past `maxDigits` stay unread, so in
    // "20261-03-01" the year is 2026 and the leftover 1 then fails as a separator.
    out = 0;
    while (digits < maxDigits && !AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      out = out * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digits;
    }
    return digits >= minDigits;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

Result<LocalDateTime> ParseDateTime(std::string_view text, std::chrono::seconds localUtcOffset) {
  using namespace std::chrono;
  const auto fail = [&] { return Error("not a date-time: \"" + std::string(text.substr(0, 64)) + "\""); };
  Cursor in(text);
  in.SkipBlanks();
  int year = 0, month = 0, day = 0;
  if (!in.Number(4, 4, year)) return fail();
  const char separator = in.Peek();
  if (separator != '-' && separator != '/' && separator != '.') return fail();
  in.Skip();
  // The second separator must match the first: "2026-03/01" fails.
  if (!in.Number(1, 2, month) || !in.Take(separator) || !in.Number(1, 2, day)) return fail();
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return fail();

  int hour = 0, minute = 0, second = 0;
  nanoseconds fraction{0};
  bool hasZone = false;
  seconds zoneOffset{0};
  if (in.Take('T') || in.Peek() == ' ' || in.Peek() == '\t') {
    in.SkipBlanks();
    if (!in.Number(1, 2, hour) || !in.Take(':') || !in.Number(2, 2, minute)) return fail();
    if (in.Take(':')) {
      if (!in.Number(2, 2, second)) return fail();
      if (in.Take('.')) {
        int digits = 0;
        int64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(in.Peek()))) {
          // Digits after the ninth are consumed but dropped, which keeps the value within
          // nanoseconds and clear of overflow.
          if (digits < 9) {
            value = value * 10 + (in.Peek() - '0');
            ++digits;
          }
          in.Skip();
        }
        if (digits == 0) return fail();
        // Scales a short fraction up to nanoseconds: ".25" is read as 25 with two digits, and
        // seven more factors of ten make 250000000.
        for (int i = digits; i < 9; ++i) value *= 10;
        fraction = nanoseconds(value);
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return fail();
    in.SkipBlanks();
    if (in.Take('Z') || in.Take('z')) {
      hasZone = true;
    } else if (in.Peek() == '+' || in.Peek() == '-') {
      const int sign = in.Peek() == '-' ? -1 : 1;
      in.Skip();
      int zoneHours = 0, zoneMinutes = 0;
      if (!in.Number(2, 2, zoneHours)) return fail();
      in.Take(':');
      if (!in.Number(2, 2, zoneMinutes) || zoneHours > 14 || zoneMinutes > 59) return fail();
      hasZone = true;
      // The sign covers hours and minutes together: "-03:30" gives -(10800 + 1800) = -12600
      // seconds.
      zoneOffset = seconds(sign * (zoneHours * 3600 + zoneMinutes * 60));
    }
  }
  in.SkipBlanks();
  if (!in.AtEnd()) return fail();

  auto point = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  // With a local offset of one hour, "2026-03-01T09:30:00+02:00" becomes 07:30 in UTC and then
  // 08:30 local.
  LocalDateTime result =
      time_point_cast<system_clock::duration>(point) + duration_cast<system_clock::duration>(fraction);
  // A zoned text names a moment: back to UTC by its own offset, then to local time by ours.
  if (hasZone) result = result - zoneOffset + localUtcOffset;
  return result;
}

std::string DateTimeText(LocalDateTime at) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm fields{};
  // The fields are local already, so they are read as UTC; a local-time conversion here would
  // apply the offset twice.
  gmtime_r(&seconds, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &fields);
  return text;
}

std::string LocalNowText() { return DateTimeText(Time::Current().wallClock().LocalNow()); }

}  // namespace engine
