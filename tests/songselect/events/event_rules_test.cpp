// The special events' rules: the rebuild's plan, the stars, the settling unlock and the stage choice.
#include "songselect/events/event_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "core/catalogue/level_difference.h"

namespace qylvane {
namespace {

// Pins down the event rules as plain functions, with no world or server behind them. Two helpers
// make levels that carry nothing but an id, and ownership is passed in as a predicate on "track."
// plus that id, so a test decides by itself what is locked. The cases then cover the plan that
// maps discs to events, the count of stars from rates, the reply that may unlock, and the stage
// shown for a share of the total.
std::shared_ptr<Level> MakeLevel(std::string id) {
  auto level = std::make_shared<Level>();
  level->id = std::move(id);
  return level;
}

std::vector<std::shared_ptr<Level>> Levels(const std::string& prefix, int count) {
  std::vector<std::shared_ptr<Level>> levels;
  for (int i = 0; i < count; ++i) levels.push_back(MakeLevel(prefix + std::to_string(i)));
  return levels;
}

// The survivors stand in the order of the special list, not of the disc: a2 comes before a0. Of
// the others, a1 is owned, places 3 and -1 lie outside a disc of three, and "Gone" is no disc.
TEST(EventPlan, KeepsOnlyLockedTracksAtKnownPlaces) {
  const std::vector<std::pair<std::string, std::vector<std::shared_ptr<Level>>>> discs = {
      {"A", Levels("a", 3)}, {"B", Levels("b", 2)}, {"Empty", {}}};
  const std::set<std::string> owned = {"track.a1"};
  const auto unlocked = [&](const std::string& track) { return owned.count(track) > 0; };
  const std::vector<SpecialLevelInfo> special = {
      {"A", 2, "event.first"},          {"A", 1, "event.owned"}, {"A", 3, "event.past"},   {"A", -1, "event.negative"},
      {"Gone", 0, "event.unknownDisc"}, {"B", 0, "event.b"},     {"A", 0, "event.second"},
  };
  const EventPlan plan = EventPlan::Build(discs, special, unlocked);
  // A disc with no events still gets its key with an empty list, while the unknown disc adds none.
  ASSERT_EQ(plan.byDisc.size(), 3u);
  EXPECT_TRUE(plan.byDisc.at("Empty").empty());
  const auto& a = plan.byDisc.at("A");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].processorKey, "event.first");
  EXPECT_EQ(a[0].level->id, "a2");
  EXPECT_EQ(a[1].processorKey, "event.second");
  ASSERT_EQ(plan.byDisc.at("B").size(), 1u);
  EXPECT_EQ(plan.byDisc.at("B")[0].discName, "B");
}

// The lower bounds are inclusive: 110 already gives 6 stars, 109.9 still 5, and a rate under 60
// gives none.
TEST(LocalStars, ByBestRate) {
  const std::pair<float, int32_t> cases[] = {{120, 7},   {119.5f, 6}, {110, 6},   {109.9f, 5}, {100, 5},
                                             {69.9f, 1}, {60, 1},     {59.9f, 0}, {0, 0}};
  for (auto [rate, stars] : cases) EXPECT_EQ(LocalStars(rate), stars) << rate;
}

TEST(LocalStars, SummedOverEveryDifficulty) {
  auto level = MakeLevel("x");
  for (float rate : {120.0f, 100.0f, 0.0f}) {
    auto chart = std::make_shared<LevelDifference>(nullptr, std::map<std::string, engine::Color>{});
    chart->bestScore.completeRate = rate;
    level->chartInfos.push_back(chart);
  }
  // One level counts 7 + 5 + 0 = 12; listed twice it counts twice, as nothing is deduplicated.
  EXPECT_EQ(LocalStarTotal({level, level}), 24);
}

TEST(SettledUnlock, OnlyTheSettlingReplyWithTheTotalReached) {
  EXPECT_TRUE(SettledUnlock(false, SpecialEventResult{30, 30}));
  EXPECT_TRUE(SettledUnlock(false, SpecialEventResult{31, 30}));
  EXPECT_FALSE(SettledUnlock(false, SpecialEventResult{29, 30}));
  // With the first argument true even a reached total unlocks nothing; a missing reply does not
  // either.
  EXPECT_FALSE(SettledUnlock(true, SpecialEventResult{30, 30}));
  EXPECT_FALSE(SettledUnlock(false, std::nullopt));
}

TEST(StageChoice, ProgressQuartersAndThePlayStage) {
  struct Case {
    int32_t all, max;
    StageChoice::Kind kind;
    int32_t background;
    bool goDown;
  };
  // The background is the whole quarter reached: 29/120 is below 0.25 and gives 0, 30/120 gives 1.
  // A total of 0 counts as full progress, so 0/0 goes to the play stage without dividing by zero.
  const Case cases[] = {
      {29, 120, StageChoice::Kind::Progress, 0, true}, {30, 120, StageChoice::Kind::Progress, 1, true},
      {60, 120, StageChoice::Kind::Progress, 2, true}, {119, 120, StageChoice::Kind::Progress, 3, true},
      {120, 120, StageChoice::Kind::Play, 3, false},   {0, 0, StageChoice::Kind::Play, 3, false},
  };
  for (const Case& c : cases) {
    const StageChoice choice = StageChoice::For(c.all, c.max);
    EXPECT_EQ(choice.kind, c.kind) << c.all << "/" << c.max;
    EXPECT_EQ(choice.background, c.background) << c.all << "/" << c.max;
    EXPECT_EQ(choice.goDown, c.goDown) << c.all << "/" << c.max;
  }
  EXPECT_EQ(StarProgress(30, 120), 0.25f);
  EXPECT_EQ(StarProgress(5, 0), 1.0f);
}

TEST(StageChoice, SpritesAndDifficulty) {
  EXPECT_EQ(ProgressSprite(10, 0.25f), 2);
  // Full progress stops at the last index, 9, negative progress at 0, and an empty set gives -1,
  // which must not be used as an index.
  EXPECT_EQ(ProgressSprite(10, 1.0f), 9);
  EXPECT_EQ(ProgressSprite(10, -0.5f), 0);
  EXPECT_EQ(ProgressSprite(0, 0.5f), -1);
  for (auto [name, index] : {std::pair{"AT", 1}, {"IN", 1}, {"HD", 0}, {"EZ", 0}, {"", 0}})
    EXPECT_EQ(StageDifficulty(name), index) << name;
}

TEST(StageEventOpen, NeedsThe37thTrackOwned) {
  // The ids run from s0, so the 37th track is s36. With 36 levels that place does not exist, and
  // the answer is no although the predicate would accept the track.
  const auto levels = Levels("s", 37);
  const auto owned = [](const std::string& track) { return track == "track.s36"; };
  EXPECT_TRUE(StageEventOpen(levels, owned));
  EXPECT_FALSE(StageEventOpen(Levels("s", 36), owned));
  EXPECT_FALSE(StageEventOpen(levels, [](const std::string&) { return false; }));
}

}  // namespace
}  // namespace qylvane
