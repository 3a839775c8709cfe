/*
 * Covers the merging of results into a level's difficulties, the unlocking of a harder difficulty,
 * the derived difficulty text and the loading of a user's results through the level control. The
 * tests of merging and unlocking use bare levels from LevelWith, while those of the control sign a
 * user in through the catalogue fixture first. A result finds its difficulty by class name, so the
 * names passed to LevelWith decide which charts it reaches.
 */
#include "core/catalogue/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "tests/core/catalogue/catalogue_fixture.h"

namespace qylvane {
namespace {

// A level whose difficulties have the given class names, with empty best results.
std::shared_ptr<Level> LevelWith(std::vector<std::string> classes, std::string id = "x") {
  auto level = std::make_shared<Level>();
  level->id = id;
  level->levelInfo = std::make_shared<LevelInfo>();
  level->levelInfo->id = id;
  // Charts keep the order of the names, which the tests rely on when they index chartInfos. A name
  // may occur twice and then gives two charts of one class.
  for (const auto& name : classes) {
    auto chart = std::make_shared<ChartInfo>();
    chart->level = name;
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));
  }
  return level;
}

// A stored best: its own identity stays empty whatever is merged into it.
BestScore Best(int32_t score, float rate, bool fullCombo, bool clear) {
  return BestScore{"", "", score, rate, fullCombo, clear};
}

// An incoming result, which unlike a stored best names its class and carries the id that LevelWith
// gives by default.
BestScore Result(std::string className, int32_t score, float rate, bool fullCombo, bool clear) {
  return BestScore{"x", std::move(className), score, rate, fullCombo, clear};
}

TEST(LevelBestScore, MergesGiveTheFlagsOfWhatImprovedAndNeverLowerAValue) {
  struct Case {
    const char* what;
    BestScore before;
    BestScore merged;
    int flags;
    BestScore after;
  };
  // The flags are bits: 2 for a better rate, 1 for a better score or a first full combo, so the
  // first clear gives 1 + 2 = 3. Fields merge one by one: in the row with only a better rate,
  // score 1 loses to 900000 while 96 replaces 95.5, and the clear stays although the new run has
  // none. A rate gain within the margin is neither reported nor stored.
  const Case cases[] = {
      {"a first clear", {}, Result("HD", 900000, 95.5f, false, true), 3, Best(900000, 95.5f, false, true)},
      {"a worse run", Best(900000, 95.5f, false, true), Result("HD", 800000, 95.5f, false, false), 0,
       Best(900000, 95.5f, false, true)},
      {"only a better rate", Best(900000, 95.5f, false, true), Result("HD", 1, 96.0f, false, false), 2,
       Best(900000, 96.0f, false, true)},
      {"a rate better by less than 0.000001", Best(0, 0.0f, false, false), Result("HD", 0, 0.0000005f, false, false), 0,
       Best(0, 0.0f, false, false)},
      {"a rate better by more than 0.000001", Best(0, 0.0f, false, false), Result("HD", 0, 0.000002f, false, false), 2,
       Best(0, 0.000002f, false, false)},
      {"only a full combo", Best(5, 10.0f, false, true), Result("HD", 1, 1.0f, true, false), 1,
       Best(5, 10.0f, true, true)},
      {"a class the level does not have", {}, Result("SP", 900000, 100.0f, true, true), 0, {}},
  };
  for (const Case& c : cases) {
    auto level = LevelWith({"EZ", "HD"});
    level->chartInfos[1]->bestScore = c.before;
    EXPECT_EQ(level->SetBestScore(c.merged), c.flags) << c.what;
    EXPECT_EQ(level->chartInfos[1]->bestScore, c.after) << c.what;
    // The EZ chart must stay untouched, or the result was merged without regard to its class.
    EXPECT_EQ(level->chartInfos[0]->bestScore, BestScore{}) << c.what;
  }
}

TEST(LevelBestScore, EveryDifficultyOfTheClassTakesTheResult) {
  auto level = LevelWith({"EZ", "EZ"});
  // Both charts improve in score and rate, but the flags are not added up: the answer is 3, not 6.
  EXPECT_EQ(level->SetBestScore(Result("EZ", 10, 50.0f, false, false)), 3);
  EXPECT_EQ(level->chartInfos[0]->bestScore.score, 10);
  EXPECT_EQ(level->chartInfos[1]->bestScore.score, 10);
}

TEST(LevelHarderDifficulty, UnlocksAfter110PercentOnTheSecondOrAClearFromTheThirdOn) {
  struct Case {
    const char* what;
    size_t difficulties;
    size_t index;
    float rate;
    bool clear;
    bool unlocked;
  };
  // The index counts from 0, so 1 is the second difficulty. 109.99995 is 0.00005 short of 110 and
  // still passes, while 109.9 is 0.1 short and fails, so the limit has a small tolerance. With two
  // difficulties even 120 percent and a clear on the second unlock nothing.
  const Case cases[] = {
      {"two difficulties, all done", 2, 1, 120.0f, true, false},
      {"nothing played", 4, 0, 0.0f, false, false},
      {"110 on the second", 4, 1, 110.0f, false, true},
      {"109.99995 on the second", 4, 1, 109.99995f, false, true},
      {"109.9 on the second", 4, 1, 109.9f, false, false},
      {"a clear on the second only", 4, 1, 100.0f, true, false},
      {"a clear on the third", 4, 2, 0.0f, true, true},
      {"a clear on the fourth", 4, 3, 0.0f, true, true},
      {"120 on the first", 4, 0, 120.0f, true, false},
  };
  for (const Case& c : cases) {
    // The charts share one class name, since the rule goes by a difficulty's place in the list.
    auto level = LevelWith(std::vector<std::string>(c.difficulties, "EZ"));
    level->chartInfos[c.index]->bestScore.completeRate = c.rate;
    level->chartInfos[c.index]->bestScore.isClear = c.clear;
    EXPECT_EQ(level->CheckIfHarderDifficultyUnlocked(), c.unlocked) << c.what;
  }
}

TEST(ChartInfoDifficultyText, DerivesTheWholePartAndAPlusAboveAQuarter) {
  struct Case {
    float difficulty;
    const char* stored;
    const char* text;
  };
  // The quarter is an exact float, so 12.25 tests the limit itself and gets no plus. The whole
  // part is cut towards zero, which makes -1.5 into -1, and 1e30 stops at the largest int. A
  // stored text wins over the number, as 13 does over 12.5.
  const Case cases[] = {{12.5f, "", "12+"},  {12.25f, "", "12"},  {12.0f, "", "12"},
                        {12.26f, "", "12+"}, {0.0f, "", "0"},     {0.75f, "", "0+"},
                        {-1.5f, "", "-1"},   {12.5f, "13", "13"}, {1e30f, "", "2147483647"}};
  for (const Case& c : cases) {
    ChartInfo chart;
    chart.difficulty = c.difficulty;
    chart.difficultyText = c.stored;
    EXPECT_EQ(chart.DifficultyText(), c.text) << c.difficulty;
    // The derived text is written back to the field, so a later change of difficulty alone no
    // longer shows.
    EXPECT_EQ(chart.difficultyText, c.text) << "stored";
  }
}

class LevelControlTest : public testing::CatalogueFixture {};

TEST_F(LevelControlTest, LoadScoreInfoStripsTheTrackPrefixInTheUserRecordAndMergesByLevel) {
  SignIn({});
  myBest = {Result("HD", 700, 90.0f, false, true), Result("EZ", 5, 1.0f, false, false),
            Result("EZ", 9, 2.0f, false, false)};
  myBest[0].trackAssetId = "track.a";
  // The control gets no level with this id. The prefix still has to go from the user's record, and
  // the result reaches no chart.
  myBest[1].trackAssetId = "track.nowhere";
  // The prefix is removed repeatedly: track.track.a ends as a, so this result reaches level a and
  // gives its EZ chart the 9 expected below.
  myBest[2].trackAssetId = "track.track.a";
  // The levels go in before the scores are loaded, because the results are merged into the levels
  // the control holds.
  levelControl->SetLevelControl({LevelWith({"EZ", "HD"}, "a")}, {{"a", 1}});
  levelControl->LoadScoreInfo();
  EXPECT_EQ(myBest[0].trackAssetId, "a");
  EXPECT_EQ(myBest[1].trackAssetId, "nowhere");
  EXPECT_EQ(myBest[2].trackAssetId, "a");
  auto a = levelControl->GetLevelById("a");
  EXPECT_EQ(a->chartInfos[1]->bestScore.score, 700);
  EXPECT_TRUE(a->chartInfos[1]->bestScore.isClear);
  EXPECT_EQ(a->chartInfos[0]->bestScore.score, 9);
  // The stored best keeps its own identity.
  EXPECT_EQ(a->chartInfos[1]->bestScore.trackAssetId, "");
}

TEST_F(LevelControlTest, ANewLevelStopsBeingNewOnceTheUserOpenedIt) {
  SignIn({});
  auto level = LevelWith({"EZ"}, "a");
  EXPECT_FALSE(level->CheckIfNewLevel());
  level->levelInfo->isNewLevel = true;
  EXPECT_TRUE(level->CheckIfNewLevel());
  // Written out in full to pin the stored key for level a and user u1. The level's own flag stays
  // true; the saved entry alone makes it stop being new.
  SaveManagement::Current().SaveBool("newSongOpened_track.a_u1", true);
  EXPECT_FALSE(level->CheckIfNewLevel());
}

}  // namespace
}  // namespace qylvane
