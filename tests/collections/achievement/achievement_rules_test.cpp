// The achievements tab's rules: the date a row shows, when a row has been seen, one row per id.
#include <gtest/gtest.h>

#include <chrono>

#include "collections/achievement/achievement_rules.h"

namespace qylvane {
namespace {

TEST(AchievementRules, TheAchieveDateIsTheLocalDayWithoutLeadingZerosOrTheRawText) {
  const std::chrono::seconds tokyo{9 * 3600};
  struct Case {
    const char* getTime;
    const char* shown;
  } cases[] = {
      {"2024-03-04T16:30:00Z", "2024.3.5"},  // the next day in local time
      {"2024-03-05 10:00:00", "2024.3.5"},
      {"12/25/2026 08:00:00", "2026.12.25"},  // the device's own text, as achievements added here carry
      {"13/25/2026 08:00:00", "13/25/2026 08:00:00"},
      {"", ""},
      {"sometime", "sometime"},
  };
  for (const Case& c : cases) EXPECT_EQ(AchievementRules::AchieveTimeString(c.getTime, tokyo), c.shown) << c.getTime;
}

TEST(AchievementRules, ARowIsSeenWhenAnyPartOfItIsInTheViewport) {
  // Viewport from y 100 to y 500.
  EXPECT_TRUE(AchievementRules::InView(200, 300, 100, 500));
  EXPECT_TRUE(AchievementRules::InView(450, 600, 100, 500)) << "reaching in from above";
  EXPECT_TRUE(AchievementRules::InView(500, 600, 100, 500)) << "touching the top edge";
  EXPECT_FALSE(AchievementRules::InView(501, 600, 100, 500));
  EXPECT_FALSE(AchievementRules::InView(0, 99, 100, 500));
}

TEST(AchievementRules, EachIdMakesOneRowInTheRecordsOrder) {
  const std::vector<AchievementInfo> list = {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"c", "4"}};
  const auto unique = AchievementRules::Unique(list);
  ASSERT_EQ(unique.size(), 3u);
  EXPECT_EQ(unique[0].achievementId, "b");
  EXPECT_EQ(unique[0].getTime, "1") << "the first entry is kept";
  EXPECT_EQ(unique[2].achievementId, "c");
}

}  // namespace
}  // namespace qylvane
