// The song panel's rules without the panel: the slot it opens on and the class it remembers, the
// harder-difficulty gesture, the stars, the rich texts, the ring and the series layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songselect/panel/difficulty_choice.h"
#include "songselect/panel/song_info_rules.h"

namespace qylvane {
namespace {

using Slots = std::vector<std::string>;
// `kThree` is `kFour` without "AT", so a memory of "AT" at index 3 has no matching slot there,
// while the other three classes keep the same index in both lists.
const Slots kFour{"EZ", "HD", "IN", "AT"};
const Slots kThree{"EZ", "HD", "IN"};

// Each case builds a new `DifficultyChoice` and sets its memory by hand, so no case depends on the
// one before.
TEST(DifficultyChoice, TheSlotFollowsTheRememberedClassOrFallsBackToTheNearestLowerSlot) {
  struct Case {
    const char* what;
    std::string lastClass;
    int lastIndex;
    Slots slots;
    bool harder;
    int expected;
  };
  // The cases follow the order of the search: the remembered class by name, then from the stored
  // index downwards, then upwards, then slot 0. For "AT" stored at 3 over "EZ", "HD" and three
  // empty slots, the walk passes 3 and 2 and stops at 1. With the harder slots closed, even an
  // exact match at 3 gives 1.
  const std::vector<Case> cases{
      {"the class is found", "IN", 0, kFour, true, 2},
      {"a missing class falls to the nearest lower slot with a chart", "AT", 3, kThree, true, 2},
      {"empty slots are passed over downwards", "AT", 3, {"EZ", "HD", "", "", ""}, true, 1},
      {"below the stored index nothing: upwards", "AT", 0, {"", "", "IN"}, true, 2},
      {"a negative stored index skips the downward walk", "AT", -1, {"", "HD"}, true, 1},
      {"the stored index beyond the slots is taken as the last", "XX", 9, kThree, true, 2},
      {"closed harder slots cap the choice at the second", "AT", 3, kFour, false, 1},
      {"a song without charts opens slot 0", "HD", 1, {}, true, 0},
      {"a song whose slots are all empty opens slot 0", "HD", 1, {"", ""}, true, 0},
  };
  for (const Case& c : cases) {
    DifficultyChoice choice;
    choice.lastClassName = c.lastClass;
    choice.lastSelectedIndex = c.lastIndex;
    EXPECT_EQ(choice.Choose(c.slots, c.harder), c.expected) << c.what;
  }
}

// `Choose` only proposes an index; `Select` changes the memory. Its last argument tells the
// panel's own opening (true) from a player's tap (false), and only the opening may park the wanted
// class in `tempClassName`.
TEST(DifficultyChoice, AClassMissingFromOneSongReturnsOnTheNextAndAPlayersTapDropsTheMemory) {
  DifficultyChoice choice;
  choice.lastClassName = "AT";
  choice.lastSelectedIndex = 3;

  // A song without "AT": the panel falls back to "IN" and keeps "AT" in mind.
  int index = choice.Choose(kThree, true);
  EXPECT_TRUE(choice.Select(kThree, index, true));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(choice.lastClassName, "IN");
  EXPECT_EQ(choice.tempClassName, "AT");

  // The next song that has "AT" opens on it again.
  index = choice.Choose(kFour, true);
  choice.Select(kFour, index, true);
  // `lastClassName` was "IN" before this song, which alone would give 2. Getting 3 shows that the
  // class parked in `tempClassName` is looked up first.
  EXPECT_EQ(index, 3);
  EXPECT_EQ(choice.lastClassName, "AT");

  // Back on a song without it, the player taps "HD": that class is now the one remembered.
  index = choice.Choose(kThree, true);
  choice.Select(kThree, index, true);
  EXPECT_TRUE(choice.Select(kThree, 1, false));
  EXPECT_EQ(choice.tempClassName, "");
  // With "AT" still parked this would be 3; 1 shows that the tapped "HD" now decides.
  EXPECT_EQ(choice.Choose(kFour, true), 1);
}

TEST(DifficultyChoice, ATapOnTheFallbackSlotItselfAlsoDropsTheMemory) {
  DifficultyChoice choice;
  choice.lastClassName = "AT";
  choice.lastSelectedIndex = 3;
  choice.Select(kThree, choice.Choose(kThree, true), true);
  // The slot is already the selected one and its class stays "IN", yet `Select` reports a change,
  // because the tap makes the fallback the player's own choice and clears the parked "AT". The
  // same tap on `kFour` below has nothing left to clear and returns false.
  EXPECT_TRUE(choice.Select(kThree, 2, false));
  EXPECT_EQ(choice.tempClassName, "");
  EXPECT_EQ(choice.Choose(kFour, true), 2);
  EXPECT_FALSE(choice.Select(kFour, 2, false)) << "nothing changes on the same class";
}

TEST(HarderUnlockGesture, TenTapsEachWithinAThirdOfASecondUnlockAndAPauseStartsAgain) {
  HarderUnlockGesture gesture;
  double now = 5;
  for (int i = 0; i < 9; ++i, now += 0.25) EXPECT_FALSE(gesture.Tap(now));
  // The loop has already moved `now` to 7.25, so the next tap comes at 7.65, which is 0.65 s after
  // the last one at 7.0. That tap counts as the first of a new row, and the tenth falls at 9.9.
  now += 0.4;  // a pause: the count starts again
  for (int i = 0; i < 9; ++i, now += 0.25) EXPECT_FALSE(gesture.Tap(now)) << i;
  EXPECT_TRUE(gesture.Tap(now));
}

TEST(SongInfoRules, StarsCountTheThresholdsTheRateIsStrictlyAbove) {
  // The pairs sit on both sides of an edge: 59.99999f has no star and 60 has one, 119.99999f has
  // six and 120 has seven. A float still keeps these neighbours apart.
  const std::vector<std::pair<float, int>> cases{{0, 0},   {59.99999f, 0}, {60, 1},         {75, 2},
                                                 {100, 5}, {110, 6},       {119.99999f, 6}, {120, 7}};
  for (auto [rate, stars] : cases) EXPECT_EQ(SongInfoRules::GetStarByRate(rate), stars) << rate;
}

TEST(SongInfoRules, TheTextsOfTheBestAndTheLastResult) {
  EXPECT_EQ(SongInfoRules::AccuracyText(98.5f), "98.5000%");
  // The size tag opens before the decimal point, so the point, the four decimals and the percent
  // sign are all small. Zero keeps its four decimals too.
  EXPECT_EQ(SongInfoRules::SmallDecimalsPercent(98.5f, 24), "98<size=24>.5000%</size>");
  EXPECT_EQ(SongInfoRules::SmallDecimalsPercent(0, 24), "0<size=24>.0000%</size>");
  EXPECT_EQ(SongInfoRules::LastScoreText(912345, 1000000), "<size=14>Score: </size>912345<size=14>/1000000</size>");
  EXPECT_EQ(SongInfoRules::Fraction(301, 320, 24), "301<size=24>/320</size>");
}

TEST(SongInfoRules, TheLastResultsMarkIsGoldenOnlyForAFullComboAtFullRateScale) {
  struct Case {
    bool clear, fullCombo;
    float scale;
    int expected;
  };
  // Index 2 needs the full combo and a scale of 1 together: a scale of 0.8 or a missing full combo
  // gives 1, and a result that is not clear gives 0.
  for (const Case& c :
       std::vector<Case>{{true, true, 1, 2}, {true, true, 0.8f, 1}, {true, false, 1, 1}, {false, false, 1, 0}}) {
    LastResult last;
    last.isClear = c.clear;
    last.isFullCombo = c.fullCombo;
    last.completeRateScale = c.scale;
    EXPECT_EQ(SongInfoRules::LastResultColourIndex(last), c.expected);
  }
}

TEST(SongInfoRules, TheRingIsHiddenBelowTwentyAndFullOnAFullCombo) {
  BestScore best;
  best.completeRate = 19.9f;
  EXPECT_FALSE(SongInfoRules::ProgressRing(best));
  best.completeRate = 70;
  best.isClear = true;
  auto ring = SongInfoRules::ProgressRing(best);
  // An absent ring ends the test here, before the lines below dereference it. At a rate of 70 half
  // the ring is filled, and the end angle is the same half of a turn: 0.5 * -360 = -180.
  ASSERT_TRUE(ring);
  EXPECT_FLOAT_EQ(ring->fill, 0.5f);
  EXPECT_FLOAT_EQ(ring->endAngle, -180);
  EXPECT_EQ(ring->colour, SongInfoRules::Ring::Colour::Clear);
  EXPECT_TRUE(ring->pointsShown);
  // The rate stays at 70, so the full ring comes from the full combo alone, which also changes the
  // colour and hides the points.
  best.isFullCombo = true;
  ring = SongInfoRules::ProgressRing(best);
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->fill, 1);
  EXPECT_EQ(ring->colour, SongInfoRules::Ring::Colour::FullCombo);
  EXPECT_FALSE(ring->pointsShown);
}

TEST(SongInfoRules, TheLoadingRingMapsTheSecondHalfOfTheDownloadAndEasesByAFifteenth) {
  EXPECT_EQ(SongInfoRules::MapToDisplay(0.3f), 0);
  EXPECT_FLOAT_EQ(SongInfoRules::MapToDisplay(0.6f), 0.5f);
  EXPECT_EQ(SongInfoRules::MapToDisplay(0.9f), 1);
  // One call covers 0.15 of the distance left: -1 + (0 - -1) * 0.15 = -0.85.
  EXPECT_FLOAT_EQ(SongInfoRules::EaseTowards(-1, 0), -0.85f);
}

TEST(SongInfoRules, ASeriesGetsItsZeroPaddedKeysAndTheTextsMoveOutward) {
  // A negative number means no series: the key is empty and the two texts stay at 90 above and
  // below the middle. A series moves them to 155, and its number is padded to five digits in both
  // keys.
  const auto none = SongInfoRules::Series(-1);
  EXPECT_EQ(none.bannerKey, "");
  EXPECT_EQ(none.scorePosition, (engine::Vector2{166, 90}));
  EXPECT_EQ(none.lengthPosition, (engine::Vector2{166, -90}));
  const auto seven = SongInfoRules::Series(7);
  EXPECT_EQ(seven.bannerKey, "seriesBanner.00007");
  EXPECT_EQ(seven.posterKey, "seriesPoster.00007");
  EXPECT_EQ(seven.scorePosition, (engine::Vector2{172, 155}));
  EXPECT_EQ(seven.lengthPosition, (engine::Vector2{172, -155}));
}

}  // namespace
}  // namespace qylvane
