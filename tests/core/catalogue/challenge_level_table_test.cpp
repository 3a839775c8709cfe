/*
 * Builds small level tables from hand-made rows and checks how they count and list series, find a
 * level by id, number the short titles and share the list they were given. The fixture loads the
 * two words the titles are made of before a test makes its table. Its world also supplies the log
 * in which a failed title lookup must show up. The JSON test stands apart and reads a single row
 * without a table.
 */
#include "core/catalogue/challenge_level_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text/multi_language_service.h"
#include "engine/testing/test_world.h"
#include "engine/text/json_reader.h"

namespace qylvane {
namespace {

ChallengeLevelInfo Level(int32_t id, int32_t type, int32_t series) {
  ChallengeLevelInfo level;
  level.id = id;
  level.type = type;
  level.series = series;
  return level;
}

class ChallengeLevelTableTest : public testing::Test {
 protected:
  // Members are constructed before this body runs, so the world already exists when the text is
  // loaded.
  ChallengeLevelTableTest() { MultiLanguageService::LoadText("challenge.title=Challenge\nchallenge.object=Topic"); }
  engine::testing::TestWorld world;
};

TEST_F(ChallengeLevelTableTest, SeriesAreCountedAndListedInTableOrder) {
  const ChallengeLevelTable table(
      {Level(10, 1, 1), Level(11, 2, 1), Level(20, 1, 2), Level(30, 1, 3), Level(31, 2, 3)});
  EXPECT_EQ(table.SeriesCount(), 3);
  const std::vector<ChallengeLevelInfo> third = table.GetLevelsBySeries(3);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].id, 30);
  EXPECT_EQ(third[1].id, 31);
  EXPECT_TRUE(table.GetLevelsBySeries(4).empty());
}

TEST_F(ChallengeLevelTableTest, LevelsAreFoundByIdTheFirstOneWinning) {
  // Type and series differ from the first row with id 7, so reading series 1 instead of 9 shows
  // which of the two was returned.
  ChallengeLevelInfo duplicate = Level(7, 2, 9);
  const ChallengeLevelTable table({Level(7, 1, 1), duplicate, Level(8, 1, 1)});
  ASSERT_NE(table.GetLevelById(7), nullptr);
  EXPECT_EQ(table.GetLevelById(7)->series, 1);
  EXPECT_EQ(table.GetLevelById(99), nullptr);
}

TEST_F(ChallengeLevelTableTest, ShortTitlesCountTheLevelsOfTheirOwnKind) {
  // Types 1, 2, 1, 2, 2 in table order; 3 (an explain level) counts as a topic.
  const ChallengeLevelTable table({Level(1, 1, 1), Level(2, 2, 1), Level(3, 1, 1), Level(4, 2, 2), Level(5, 3, 2)});
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Challenge 1"}, {2, "Topic 1"}, {3, "Challenge 2"}, {4, "Topic 2"}, {5, "Topic 3"},
  };
  // The count runs on across series: id 4 is the first row of series 2 but the second topic, so it
  // is Topic 2.
  for (const auto& [id, title] : cases) EXPECT_EQ(table.GetLitTitle(id), title) << id;
}

TEST_F(ChallengeLevelTableTest, AShortTitleOfAnUnknownLevelIsEmptyAndLogged) {
  const ChallengeLevelTable table({Level(1, 1, 1)});
  EXPECT_EQ(table.GetLitTitle(42), "");
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "No challenge level 42 in the table"));
}

TEST_F(ChallengeLevelTableTest, TheTableSharesTheListItWasGiven) {
  auto list = std::make_shared<std::vector<ChallengeLevelInfo>>(std::vector{Level(1, 1, 1)});
  const ChallengeLevelTable table(list);
  // Added through the test's own pointer after construction. The table sees two rows because it
  // holds this same vector, yet the new series 5 does not raise its count.
  list->push_back(Level(2, 2, 5));
  EXPECT_EQ(table.challengeLevelInfos().size(), 2u);
  EXPECT_EQ(table.SeriesCount(), 1) << "counted when the table was made";
}

TEST_F(ChallengeLevelTableTest, LevelsAreReadFromTheServersFieldNames) {
  const auto read = engine::ReadJson<ChallengeLevelInfo>(
      R"({"id": 3, "chartId": "c3", "name": "cl.3.name", "describe": "cl.3.desc", "conditionDesc": "a|b",
          "type": 1, "series": 2, "passRate": 0.8, "passCondition": "rate,85", "drop": "dot,5;coin,10"})");
  ASSERT_TRUE(read.ok()) << read.error();
  const ChallengeLevelInfo& level = read.value();
  EXPECT_EQ(level.id, 3);
  EXPECT_EQ(level.chartId, "c3");
  EXPECT_EQ(level.conditionDesc, "a|b");
  EXPECT_FLOAT_EQ(level.passRate, 0.8f);
  EXPECT_EQ(level.drop, "dot,5;coin,10");
}

}  // namespace
}  // namespace qylvane
