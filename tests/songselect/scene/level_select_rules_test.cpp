// The rules the song selection screen applies, without the screen: which disc and song it restores,
// where a disc arrow leads, the special level, which presses of play start a play, the play's back-lock
// count and the low-pass ramp.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/level_control.h"
#include "core/save/save_management.h"
#include "engine/testing/test_world.h"
#include "songselect/scene/disc_choice.h"
#include "songselect/scene/lowpass_ramp.h"
#include "songselect/scene/play_back_lock.h"
#include "songselect/scene/play_refusal.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

// Discs from a list of level counts; a negative count is a disc of that many hidden levels (invisible).
class Discs {
 public:
  // Turns each count into a disc: {3, -2, 0} gives disc0 with three visible levels, disc1 with two
  // hidden ones and disc2 with none. The cases below treat the last two kinds alike, as invisible.
  explicit Discs(const std::vector<int>& counts) {
    std::vector<std::shared_ptr<Level>> levels;
    std::map<std::string, int32_t> serials;
    std::vector<DiscMetaInfo> metas;
    for (size_t d = 0; d < counts.size(); ++d) {
      DiscMetaInfo meta;
      meta.name = "disc" + std::to_string(d);
      metas.push_back(meta);
      const int count = counts[d] < 0 ? -counts[d] : counts[d];
      for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<Level>();
        level->id = meta.name + "-song" + std::to_string(i);
        level->levelInfo = std::make_shared<LevelInfo>();
        level->levelInfo->id = level->id;
        level->levelInfo->discName = meta.name;
        level->levelInfo->appearType = counts[d] < 0 ? LevelInfo::kHidden : 0;
        // Serials start at 1 and run on across the discs; they do not restart with each disc.
        serials[level->id] = static_cast<int32_t>(levels.size() + 1);
        levels.push_back(level);
      }
    }
    auto& control = world.Create("App").AddComponent<LevelControl>();
    control.SetLevelControl(levels, serials);
    control.SetDiscs(metas);
    // The list keeps the invisible discs, so an index into it equals the position in `counts`. The
    // expected indices below depend on that.
    list = control.GetAllDiscs(false);
  }

  engine::testing::TestWorld world;
  DiscChoice::Discs list;
};

TEST(DiscChoice, TheStoredDiscIsRestoredAndAnInvisibleOneLeadsToTheFirstVisibleDisc) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::string stored;
    std::optional<size_t> index;
    // The name to be written back. It is set only where an invisible disc had to be replaced; an
    // unknown name that opens disc 0 directly leaves it empty.
    std::optional<std::string> stores;
  };
  // With {-2, 0, 3, 2} and disc1 stored, the walk begins at disc 0 and not at the stored disc:
  // disc0 is hidden, disc1 is empty, so disc2 is opened and stored. In the next row the same rule
  // leads back to disc0, although disc2 is visible as well.
  const std::vector<Case> cases = {
      {"the stored disc", {3, 2, 4}, "disc2", 2, std::nullopt},
      {"a name no disc has opens disc 0", {3, 2}, "gone", 0, std::nullopt},
      {"an invisible stored disc walks from disc 0", {-2, 0, 3, 2}, "disc1", 2, "disc2"},
      {"an invisible stored disc with disc 0 visible", {1, -2, 3}, "disc1", 0, "disc0"},
      {"no name and disc 0 invisible", {-1, 2}, "gone", 1, "disc1"},
      {"no visible disc", {-1, 0}, "disc0", std::nullopt, std::nullopt},
      {"no disc at all", {}, "disc0", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Discs discs(c.counts);
    const auto restored = DiscChoice::Restore(discs.list, c.stored);
    ASSERT_EQ(restored.has_value(), c.index.has_value());
    if (!restored) continue;
    EXPECT_EQ(restored->index, *c.index);
    EXPECT_EQ(restored->nameToStore, c.stores);
  }
}

TEST(DiscChoice, TheArrowsWrapAroundAndSkipInvisibleDiscsInTheirDirection) {
  struct Case {
    std::vector<int> counts;
    size_t from;
    bool forward;
    std::optional<size_t> to;
  };
  // From disc 2 of {1, 0, 1, 0}, forward skips disc 3 and wraps to 0. In {0, 1, 0} the only
  // visible disc is reached again after a full circle, so the answer is the start itself. With no
  // visible disc, or no disc at all, the search ends with nullopt.
  const std::vector<Case> cases = {
      {{1, 1, 1, 1}, 0, false, 3},         {{1, 1, 1, 1}, 3, true, 0},  {{1, 0, -2, 1}, 0, true, 3},
      {{1, 0, -2, 1}, 3, false, 0},        {{1, 0, 1, 0}, 2, true, 0},  {{0, 1, 0}, 1, false, 1},
      {{0, -1, 0}, 1, true, std::nullopt}, {{}, 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    Discs discs(c.counts);
    EXPECT_EQ(DiscChoice::Step(discs.list, c.from, c.forward), c.to)
        << c.counts.size() << " discs, from " << c.from << (c.forward ? " forward" : " back");
  }
}

TEST(DiscChoice, OnlyTheFirstDiscWithMoreThanThirtySevenLevelsIncludesTheSpecialLevel) {
  Discs discs({37, 38});
  EXPECT_FALSE(DiscChoice::SpecialLevelInclude(0, *discs.list[0]));
  // The same disc of 38 levels passes at index 0 and fails at index 1, so position and size both
  // count. 37 levels are still too few.
  EXPECT_TRUE(DiscChoice::SpecialLevelInclude(0, *discs.list[1]));
  EXPECT_FALSE(DiscChoice::SpecialLevelInclude(1, *discs.list[1]));
}

TEST(DiscChoice, ADiscsSongIsTheStoredOneOrItsFirstLevel) {
  Discs discs({2, 3});
  // Nothing is stored yet, so the first level is the answer.
  EXPECT_EQ(DiscChoice::StoredSongId(1, *discs.list[1]), "disc1-song0");
  DiscChoice::StoreSongId(1, "disc1-song2");
  EXPECT_EQ(DiscChoice::StoredSongId(1, *discs.list[1]), "disc1-song2");
  // The key carries the disc's index and not its name, so each disc remembers its own song.
  EXPECT_EQ(SaveManagement::Current().LoadString("SelectedLevelId_Disc1", std::nullopt), "disc1-song2");
  EXPECT_EQ(DiscChoice::StoredSongId(0, *discs.list[0]), "disc0-song0");
}

TEST(PlayRefusalCheck, APlayStartsOnceOnAnUnlockedTrackWhosePreviewHasLoaded) {
  struct Case {
    bool started;
    float clipLength;
    bool unlocked;
    PlayRefusal expected;
  };
  // The limit of 0.1 is inclusive, and zero or negative lengths count as not loaded. Each refused
  // row breaks a single condition, so the table does not settle which refusal wins when several
  // apply.
  const std::vector<Case> cases = {
      {false, 12.0f, true, PlayRefusal::None},
      {false, 0.1f, true, PlayRefusal::None},
      {false, 0.09f, true, PlayRefusal::PreviewNotLoaded},
      {false, -1.0f, true, PlayRefusal::PreviewNotLoaded},
      {false, 0.0f, true, PlayRefusal::PreviewNotLoaded},
      {false, 12.0f, false, PlayRefusal::TrackLocked},
      {true, 12.0f, true, PlayRefusal::AlreadyStarted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayRefusalCheck::Check(c.started, c.clipLength, c.unlocked), c.expected)
        << c.started << " " << c.clipLength << " " << c.unlocked;
  }
}

TEST(PlayBackLock, ThePlaysCountIsGivenBackOnceAndNobodyElsesWithIt) {
  engine::testing::TestWorld world;
  // The lock is counted and shared, so the play may take back only the count it added.
  MultiLock& back = BottomBar::BackLock();
  back.Lock();  // a window's own count
  PlayBackLock::Current().Take();
  EXPECT_EQ(back.count(), 2);
  PlayBackLock::Current().GiveBack();
  // The second GiveBack has nothing to return. Were it to unlock again, the window's count would
  // go too and the lock would read 0.
  PlayBackLock::Current().GiveBack();
  EXPECT_EQ(back.count(), 1);
  EXPECT_FALSE(PlayBackLock::Current().Held());

  // A logout between the play and its return cleared the count; the next play takes and returns its own.
  PlayBackLock::Current().Take();
  // UnlockAll goes past PlayBackLock, whose Take has not been matched by a GiveBack. One more Take
  // and a single GiveBack must still leave the lock open.
  back.UnlockAll();
  PlayBackLock::Current().Take();
  PlayBackLock::Current().GiveBack();
  EXPECT_FALSE(back.Locked());
}

TEST(LowpassRamp, TheValueMovesLinearlyToItsTargetInAFifthOfASecondFromWhereItStands) {
  LowpassRamp ramp;
  // The ramp starts at 0.5, so a quarter of the 0.2 seconds covers a quarter of the way to 1: 0.5
  // + 0.125 = 0.625.
  ramp.Reset(LowpassRamp::kShown);
  ramp.SetTarget(1.0f);
  EXPECT_FLOAT_EQ(ramp.Step(0.05f), 0.625f);
  EXPECT_FLOAT_EQ(ramp.Step(0.05f), 0.75f);
  // A new target starts a fresh fifth of a second from the current 0.75. After 0.1 seconds half of
  // the way down to 0.25 is done, which gives 0.5.
  ramp.SetTarget(0.25f);
  EXPECT_FLOAT_EQ(ramp.Step(0.1f), 0.5f);
  // Only 0.1 seconds remain, so this longer step must stop at the target and not run past it.
  EXPECT_FLOAT_EQ(ramp.Step(0.25f), 0.25f);
  EXPECT_FALSE(ramp.Running());
  EXPECT_FLOAT_EQ(ramp.Step(0.1f), 0.25f);
}

}  // namespace
}  // namespace qylvane
