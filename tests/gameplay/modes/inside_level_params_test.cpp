#include "gameplay/modes/inside_level_params.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace qylvane {
namespace {

std::shared_ptr<Level> LevelNamingMusic(const char* musicId, bool withRecord) {
  auto level = std::make_shared<Level>();
  level->id = "lvl";
  level->levelInfo = std::make_shared<LevelInfo>();
  level->levelInfo->musicId = musicId;
  if (withRecord) {
    level->musicInfo = std::make_shared<MusicInfo>();
    level->musicInfo->id = musicId;
  }
  return level;
}

TEST(InsideLevelParamsMusicId, WithoutOneTheLevelsSongIsPlayed) {
  struct Case {
    const char* what;
    std::shared_ptr<Level> level;
    std::optional<std::string> musicId;
    const char* expected;
  };
  const Case cases[] = {
      {"no music id: the level's music record", LevelNamingMusic("song", true), std::nullopt, "song"},
      {"no music id and no record: the id the level names", LevelNamingMusic("lost", false), std::nullopt, "lost"},
      {"no music id and no level", nullptr, std::nullopt, ""},
      {"a given music id", LevelNamingMusic("song", true), std::string("other"), "other"},
      {"an empty given music id is kept", LevelNamingMusic("song", true), std::string(), ""},
  };
  for (const Case& c : cases) {
    InsideLevelParams params("play-1", c.level, 1, InLevel::Chart{}, JudgeData{0.14f, 0.18f, 0.07f, 0.2f}, c.musicId);
    EXPECT_EQ(params.musicId, c.expected) << c.what;
    EXPECT_EQ(params.gameplayId, "play-1");
    EXPECT_EQ(params.selectedDifficulty, 1);
    EXPECT_EQ(params.speed, 0.0f);
    EXPECT_EQ(params.offset, 0.0f);
  }
}

}  // namespace
}  // namespace qylvane
