/*
 * Parses date-time texts into local time points and formats time points back into text. A text
 * without a zone is taken as local time already, while one with a zone is shifted by the UTC
 * offset given to the parser. A text that fails to parse gives an error result that mentions "not
 * a date-time". Reading the current time goes through the wall clock of a TestWorld, so that test
 * has to build one first.
 */
#include "engine/text/date_time.h"

#include "engine/testing/test_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

sys_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

TEST(DateTime, ServerTextsReadAsLocalDateTimes) {
  // With this offset, 09:30+09:00 is 00:30 UTC and so 02:30 local, and 23:30-0100 is 00:30 UTC of
  // the next day, which gives 02:30 on March 2.
  const seconds plusTwo = hours(2);
  struct Case {
    std::string text;
    sys_seconds expected;
  };
  const std::vector<Case> cases = {
      {"2026-03-01 18:30:00", At(2026, 3, 1, 18, 30, 0)},
      {"2026-03-01T18:30:05", At(2026, 3, 1, 18, 30, 5)},
      {"2026/3/1 8:30", At(2026, 3, 1, 8, 30, 0)},
      {"2026.03.01", At(2026, 3, 1, 0, 0, 0)},
      {"  2026-03-01 18:30:00  ", At(2026, 3, 1, 18, 30, 0)},
      // A zoned text is a moment: local time is two hours ahead of UTC here.
      {"2026-03-01T09:30:00Z", At(2026, 3, 1, 11, 30, 0)},
      {"2026-03-01T09:30:00+09:00", At(2026, 3, 1, 2, 30, 0)},
      {"2026-03-01T23:30:00-0100", At(2026, 3, 2, 2, 30, 0)},
      {"2024-02-29 00:00:00", At(2024, 2, 29, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    auto parsed = engine::ParseDateTime(c.text, plusTwo);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(time_point_cast<seconds>(*parsed), c.expected) << c.text;
  }
  auto fraction = engine::ParseDateTime("2026-03-01 18:30:00.250", seconds(0));
  ASSERT_TRUE(fraction.ok());
  EXPECT_EQ(*fraction - At(2026, 3, 1, 18, 30, 0), milliseconds(250));
}

TEST(DateTime, TextsThatAreNoDateTimeFail) {
  for (const char* text : {"", "   ", "tomorrow", "2026-02-30 10:00:00", "2025-02-29", "2026-13-01", "2026-03-01 24:00",
                           "2026-03-01 10:60", "2026-03-01 10:00:00 extra", "2026-03/01", "26-03-01", "2026-03-01T",
                           "2026-03-01 10:00:00+25:00", "2026-03-01 10:00:00."}) {
    auto parsed = engine::ParseDateTime(text, seconds(0));
    EXPECT_FALSE(parsed.ok()) << "\"" << text << "\"";
    if (!parsed.ok()) {
      EXPECT_NE(parsed.error().find("not a date-time"), std::string::npos);
    }
  }
}

}  // namespace

namespace {

TEST(DateTime, TheDefaultTextIsMonthDayYearAndTheLocalTimeOfTheWallClock) {
  engine::testing::TestWorld world;
  EXPECT_EQ(engine::DateTimeText(At(2026, 3, 1, 8, 5, 9)), "03/01/2026 08:05:09");
  // 23:30 UTC plus two hours passes midnight, so day, month and year all have to roll over
  // together.
  world.wallClock().Set(At(2026, 12, 31, 23, 30, 0));
  world.wallClock().SetUtcOffset(std::chrono::hours(2));
  EXPECT_EQ(engine::LocalNowText(), "01/01/2027 01:30:00");
}

}  // namespace
