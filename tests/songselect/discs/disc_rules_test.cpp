// The disc selector's rules without a scene: its entries (with the repeats of one or two discs), the
// name row's layout, a button's counts, ring and placement, and the slideshow's order and zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/testing/test_world.h"
#include "songselect/discs/disc_button_rules.h"
#include "songselect/discs/disc_entries.h"
#include "songselect/discs/disc_indicator_layout.h"
#include "songselect/discs/slideshow_deck.h"
#include "tests/songselect/discs/disc_fixture.h"

namespace qylvane {
namespace {

using testing::ChartSpec;
using testing::DiscSpec;
using testing::LevelSpec;

// Joining the names in order lets one comparison check the repeats, the omissions and the order
// together.
std::string Names(const std::vector<std::shared_ptr<DiscInfo>>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : " ") + e->Name();
  return out;
}

TEST(DiscEntries, OneOrTwoVisibleDiscsAreRepeatedToThreeOrFourEntriesAndInvisibleOnesLeftOut) {
  // The nested braces read as a level, its list of charts, and one chart of class EZ; the second
  // member of the level is the hidden flag.
  const LevelSpec song{{{"EZ"}}};
  const LevelSpec hiddenSong{{{"EZ"}}, true};
  struct Case {
    const char* what;
    std::vector<DiscSpec> discs;
    std::string entries;
  };
  // The whole list is repeated, not its single entries: one disc becomes A A A and two become A B
  // A B, so the neighbours left and right of the centre are different entries. A disc with no
  // levels counts as invisible just as one whose levels are all hidden.
  const std::vector<Case> cases = {
      {"one disc", {{song}}, "disc0 disc0 disc0"},
      {"two discs", {{song}, {song, song}}, "disc0 disc1 disc0 disc1"},
      {"three discs, one of hidden songs only", {{song}, {hiddenSong}, {song}, {song}}, "disc0 disc2 disc3"},
      {"one visible among invisible ones", {{hiddenSong}, {song}, {}}, "disc1 disc1 disc1"},
      {"no visible disc", {{hiddenSong}, {}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // MakeDiscs adds its level model to the current world, so a new world per case keeps the discs
    // of one case out of the next.
    engine::testing::TestWorld world;
    EXPECT_EQ(Names(DiscEntries::Build(testing::MakeDiscs(c.discs))), c.entries);
  }
}

TEST(DiscEntries, TheCarouselStartsOnTheStoredDiscsFirstEntryElseOnEntryZeroWhoseNameIsStored) {
  engine::testing::TestWorld world;
  const LevelSpec song{{{"EZ"}}};
  // Two discs give disc0 disc1 disc0 disc1, so disc1 stands at 1 and at 3; the start has to be the
  // first of them.
  const auto entries = DiscEntries::Build(testing::MakeDiscs({{song}, {song}}));
  const DiscEntries::Start stored = DiscEntries::StartAt(entries, "disc1");
  EXPECT_EQ(stored.index, 1);
  // An empty name means there is nothing to write, because the stored choice was found and stays
  // as it is.
  EXPECT_FALSE(stored.nameToStore);
  const DiscEntries::Start gone = DiscEntries::StartAt(entries, "gone");
  EXPECT_EQ(gone.index, 0);
  EXPECT_EQ(gone.nameToStore, "disc0");
}

TEST(DiscIndicatorLayout, TheFourNamesAroundTheCentreAndOnlyTheRestingNeighboursTakeTaps) {
  // The straight line from (0, 0) to (1, 1) returns its input, so the expected values below are
  // plain interpolations.
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // `toRight` has three states: true and false are the direction a tap turns, and empty means that
  // the name takes no tap.
  struct Row {
    int entry;
    std::optional<bool> toRight;
    float offset;
    float scale;
    float alpha;
  };
  struct Case {
    float centre;
    bool allowClick;
    std::vector<Row> rows;
  };
  // The row starts at the entry below floor(centre), so -0.5 gives -2 to 1, with indices left
  // unwrapped. One entry from the centre means offset 107, scale 0.75 and alpha 0.75; two entries
  // mean 174, 0.5625 and 0. Values between are interpolated: at 1.5 the offset is (107 + 174) / 2
  // = 140.5. Between two entries no name takes taps, even when clicks are allowed.
  const std::vector<Case> cases = {
      {2.0f,
       true,
       {{1, false, -107, 0.75f, 0.75f}, {2, {}, 0, 1, 1}, {3, true, 107, 0.75f, 0.75f}, {4, {}, 174, 0.5625f, 0}}},
      {2.0f,
       false,
       {{1, {}, -107, 0.75f, 0.75f}, {2, {}, 0, 1, 1}, {3, {}, 107, 0.75f, 0.75f}, {4, {}, 174, 0.5625f, 0}}},
      {2.5f,
       true,
       {{1, {}, -140.5f, 0.65625f, 0.375f},
        {2, {}, -53.5f, 0.875f, 0.875f},
        {3, {}, 53.5f, 0.875f, 0.875f},
        {4, {}, 140.5f, 0.65625f, 0.375f}}},
      {-0.5f,
       true,
       {{-2, {}, -140.5f, 0.65625f, 0.375f},
        {-1, {}, -53.5f, 0.875f, 0.875f},
        {0, {}, 53.5f, 0.875f, 0.875f},
        {1, {}, 140.5f, 0.65625f, 0.375f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    const auto items = DiscIndicatorLayout::Layout(c.centre, c.allowClick, linear);
    for (size_t j = 0; j < items.size(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(items[j].entry, c.rows[j].entry);
      EXPECT_EQ(items[j].toRight, c.rows[j].toRight);
      EXPECT_FLOAT_EQ(items[j].offset, c.rows[j].offset);
      EXPECT_FLOAT_EQ(items[j].scale, c.rows[j].scale);
      EXPECT_FLOAT_EQ(items[j].alpha, c.rows[j].alpha);
    }
  }
}

TEST(DiscButtonRules, TheCountsAndTheRingOfAClassWithHiddenLevelsInTheTotalOnly) {
  const LevelSpec fcSong{{{"EZ", 120, true, true}, {"HD", 90, false, true}}};
  const LevelSpec clearSong{{{"EZ", 60, false, true}}};
  const LevelSpec failed{{{"EZ", 0}, {"IN", 30}}};
  const LevelSpec hdOnly{{{"HD", 100, true, true}}};
  const LevelSpec hidden{{{"EZ"}}, true};
  // A level with two charts of one class counts by its first.
  const LevelSpec twoEz{{{"EZ", 40}, {"EZ", 120, true, true}}};
  struct Case {
    const char* what;
    DiscSpec disc;
    std::string className;
    DiscButtonRules::Counts counts;
    DiscButtonRules::Ring::Kind ring;
    float fill;
  };
  using Kind = DiscButtonRules::Ring::Kind;
  // The four counts are full combos, clears, total and the sum of the rates. The fill is the mean
  // rate over 120: the mixed disc has 120 + 60 + 0 = 180 over 3 levels, a mean of 60, so 0.5. A
  // full ring needs as many full combos as the total, which a hidden level prevents. A rate sum of
  // zero keeps the ring as it is, which also covers a total of zero.
  const std::vector<Case> cases = {
      {"a mixed disc", {fcSong, clearSong, failed, hdOnly}, "EZ", {1, 2, 3, 180}, Kind::Partial, 0.5f},
      {"a hidden level adds to the total only", {fcSong, clearSong, hidden}, "EZ", {1, 2, 3, 180}, Kind::Partial, 0.5f},
      {"HD: one of two songs full combo", {fcSong, hdOnly}, "HD", {1, 2, 2, 190}, Kind::Partial, 190.0f / 2 / 120},
      {"all full combos", {fcSong}, "EZ", {1, 1, 1, 120}, Kind::Full, 1},
      {"all full combos but a hidden level: no full ring", {fcSong, hidden}, "EZ", {1, 1, 2, 120}, Kind::Partial, 0.5f},
      {"IN counts only the levels with an IN chart",
       {fcSong, failed, hdOnly},
       "IN",
       {0, 0, 1, 30},
       Kind::Partial,
       0.25f},
      {"no best scores keeps the ring", {failed, hidden}, "EZ", {0, 0, 2, 0}, Kind::Keep, 0},
      {"no song of the class", {hdOnly}, "AT", {0, 0, 0, 0}, Kind::Keep, 0},
      {"the first chart of the class", {twoEz}, "EZ", {0, 0, 1, 40}, Kind::Partial, 40.0f / 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::testing::TestWorld world;
    const auto discs = testing::MakeDiscs({c.disc});
    // The next line indexes the list, so a disc that was left out has to stop the test here.
    ASSERT_EQ(discs.size(), 1u);
    const DiscButtonRules::Counts counts = DiscButtonRules::Count(*discs[0], c.className);
    EXPECT_EQ(counts.fullCombo, c.counts.fullCombo);
    EXPECT_EQ(counts.clear, c.counts.clear);
    EXPECT_EQ(counts.total, c.counts.total);
    EXPECT_FLOAT_EQ(counts.rateSum, c.counts.rateSum);
    const DiscButtonRules::Ring ring = DiscButtonRules::RingOf(counts);
    EXPECT_EQ(ring.kind, c.ring);
    EXPECT_FLOAT_EQ(ring.fill, c.fill);
    // The tail goes round with the end of the arc, negative degrees for the fill: 0.5 puts it at
    // -180.
    if (ring.kind == Kind::Partial) {
      EXPECT_FLOAT_EQ(ring.tailDegrees, -360 * c.fill);
    }
  }
}

TEST(DiscButtonRules, APositionPlacesScalesAndHidesTheButton) {
  struct Case {
    float position;
    bool visible;
    float anchorX;
    float offsetX;
    float scale;
  };
  // The anchor is 0.5 + position / 2, the offset 210 times the position, and the scale 0.92 less a
  // quarter of the distance: at 0.5 that is 0.75, 105 and 0.795. A button shows strictly within
  // one entry of the centre, so exactly 1 or -1 is hidden, and so is NaN.
  const std::vector<Case> cases = {
      {0.5f, true, 0.75f, 105, 0.795f},   {0, true, 0.5f, 0, 0.92f},
      {-0.5f, true, 0.25f, -105, 0.795f}, {0.875f, true, 0.9375f, 183.75f, 0.92f - 0.21875f},
      {-1, false, 0.5f, 0, 0.92f},        {1, false, 0.5f, 0, 0.92f},
      {2.5f, false, 0.5f, 0, 0.92f},      {NAN, false, 0.5f, 0, 0.92f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const DiscButtonRules::Placement placed = DiscButtonRules::Place(c.position);
    EXPECT_EQ(placed.visible, c.visible);
    // A hidden button's placement is not compared, so the remaining columns of those rows mean
    // nothing.
    if (!c.visible) continue;
    EXPECT_FLOAT_EQ(placed.anchorX, c.anchorX);
    EXPECT_FLOAT_EQ(placed.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(placed.scale, c.scale);
  }
}

TEST(SlideshowDeck, ASeededDeckNeverShowsAPictureTwiceInARowAndShowsEachOncePerRound) {
  engine::testing::TestWorld world;
  engine::Random& random = engine::Runtime::Current().Get<engine::Random>();
  const SlideshowDeck::Pick pick = [&random](int count) { return random.Int(0, count); };
  for (size_t count : {2u, 3u, 5u, 8u}) {
    for (uint64_t seed : {1u, 7u, 12345u}) {
      SCOPED_TRACE(std::to_string(count) + " pictures, seed " + std::to_string(seed));
      // Seeding again for each pair makes a failure repeatable from the count and seed in the
      // trace alone.
      random.SetSeed(seed);
      SlideshowDeck deck(count);
      std::vector<size_t> drawn;
      for (size_t i = 0; i < count * 40; ++i) drawn.push_back(deck.Draw(pick).value());
      // This runs over the joins between rounds too, where a newly shuffled round could otherwise
      // open with the picture that closed the last one.
      for (size_t i = 1; i < drawn.size(); ++i) ASSERT_NE(drawn[i], drawn[i - 1]) << "draw " << i;
      for (size_t round = 0; round < 40; ++round) {
        // Round r covers the draws from r * count up to (r + 1) * count; with 3 pictures, round 1
        // is draws 3 to 5. A set as large as the round means that no picture is missing or
        // doubled.
        const std::set<size_t> once(drawn.begin() + static_cast<long>(round * count),
                                    drawn.begin() + static_cast<long>((round + 1) * count));
        EXPECT_EQ(once.size(), count) << "round " << round;
      }
    }
  }
  SlideshowDeck two(2);
  const size_t first = two.Draw(pick).value();
  // With two pictures both rules together leave no choice: a round that ended on one has to be
  // followed by the other.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(two.Draw(pick).value(), (first + static_cast<size_t>(i)) % 2) << "alternates";
  SlideshowDeck one(1);
  // A single picture has to repeat, so the rule against repeats gives way here, while an empty
  // deck below draws nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(one.Draw(pick), 0u);
  SlideshowDeck none(0);
  EXPECT_FALSE(none.Draw(pick));
}

TEST(SlideshowDeck, APictureZoomsFromFiveSixthsToFullOverItsOwnSixSeconds) {
  struct Case {
    float q;
    float width;
    float scale;
    float move;
    float aa;
  };
  // The scale is 1 / (1.2 - 0.2 * q / 6), so 3 seconds give 1 / 1.1. The move is half of what the
  // scale leaves over, which keeps the cut centred. The edge is 0.5 - 1 / width, 0.49 for 100
  // pixels, and is 0 for a width of zero or less, where the division would make no sense.
  const std::vector<Case> cases = {
      {0, 100, 1 / 1.2f, (1 - 1 / 1.2f) / 2, 0.49f},
      {3, 200, 1 / 1.1f, (1 - 1 / 1.1f) / 2, 0.495f},
      {6, 4, 1, 0, 0.25f},
      {6, 0, 1, 0, 0},
      {6, -10, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    const SlideshowDeck::Zoom zoom = SlideshowDeck::ZoomAt(c.q, c.width);
    EXPECT_FLOAT_EQ(zoom.uvScale, c.scale);
    EXPECT_FLOAT_EQ(zoom.uvMove, c.move);
    EXPECT_FLOAT_EQ(zoom.aaSize, c.aa);
  }
}

}  // namespace
}  // namespace qylvane
