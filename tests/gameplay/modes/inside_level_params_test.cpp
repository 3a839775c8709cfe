/*
 * Checks two things the level parameters derive from what they are given: the id of the song to
 * play and the difficulty entry being played. The helpers build levels with just the records a
 * case needs, and each table row passes through the same constructor. A level may be absent
 * altogether, in which case neither derivation may fail.
 */
#include "gameplay/modes/inside_level_params.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/catalogue/chart_info.h"

namespace qylvane {
namespace {

// A level naming `namedId` as its music, with a music record of id `recordId` when one is given.
std::shared_ptr<Level> LevelNamingMusic(const char* namedId, const char* recordId) {
  auto level = std::make_shared<Level>();
  level->id = "lvl";
  level->levelInfo = std::make_shared<LevelInfo>();
  level->levelInfo->musicId = namedId;
  // A null recordId leaves musicInfo null, which is the case where the id named by the level has
  // to serve.
  if (recordId) {
    level->musicInfo = std::make_shared<MusicInfo>();
    level->musicInfo->id = recordId;
  }
  return level;
}

std::shared_ptr<LevelDifference> Difficulty(const char* className) {
  auto chart = std::make_shared<ChartInfo>();
  chart->level = className;
  return std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{});
}

InsideLevelParams Params(std::shared_ptr<Level> level, int32_t difficulty, std::optional<std::string> musicId) {
  return InsideLevelParams("play-1", std::move(level), difficulty, InLevel::Chart{}, JudgeData{}, std::move(musicId));
}

// The order is the given id, the level's music record, the id the level names, then an empty
// string. Only nullopt starts the search: an empty string counts as given and is kept, which is
// why the argument is an optional.
TEST(InsideLevelParamsMusicId, WithoutOneTheLevelsSongIsPlayed) {
  struct Case {
    const char* what;
    std::shared_ptr<Level> level;
    std::optional<std::string> musicId;
    const char* expected;
  };
  const Case cases[] = {
      {"no music id: the level's music record before the id it names", LevelNamingMusic("named", "record"),
       std::nullopt, "record"},
      {"no music id and no record: the id the level names", LevelNamingMusic("named", nullptr), std::nullopt, "named"},
      {"no music id and no level", nullptr, std::nullopt, ""},
      {"no music id and a level without records", std::make_shared<Level>(), std::nullopt, ""},
      {"a given music id", LevelNamingMusic("named", "record"), std::string("other"), "other"},
      {"an empty given music id is kept", LevelNamingMusic("named", "record"), std::string(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Params(c.level, 0, c.musicId).musicId, c.expected) << c.what;
}

TEST(InsideLevelParamsPlayedDifficulty, IsTheSelectedEntryOfTheLevelsListOrNone) {
  auto level = LevelNamingMusic("named", nullptr);
  level->chartInfos = {Difficulty("EZ"), Difficulty("HD")};
  struct Case {
    const char* what;
    std::shared_ptr<Level> level;
    int32_t selected;
    std::shared_ptr<LevelDifference> expected;
  };
  const Case cases[] = {
      {"the first", level, 0, level->chartInfos[0]},
      {"the second", level, 1, level->chartInfos[1]},
      {"past the end", level, 2, nullptr},
      {"a negative index", level, -1, nullptr},
      {"no level, as in the challenge mode", nullptr, 0, nullptr},
  };
  // The comparison is by pointer, so the entry must be the very object in the level's list and not
  // an equal copy. With two entries, indices 0 and 1 are valid, while 2 and -1 give null. The
  // music id is given so that looking up a song plays no part.
  for (const Case& c : cases) EXPECT_EQ(Params(c.level, c.selected, "song").PlayedDifficulty(), c.expected) << c.what;
}

}  // namespace
}  // namespace qylvane
