// The song tile's rules: the entrance delay, the completion ring, the new-song dot and its count, and
// when the unlock-confirmation mark fires.
#include "songselect/grid/tile_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/save/save_management.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using engine::Vector2;

TEST(TileRules, TheEntranceWaveStartsAtTheCentreAndSpreadsAtTenUnitsASecond) {
  // The expected delays fit (distance - 0.8) / 10 with a floor of 0: {3, 4} lies 5 units out, so
  // 4.2 / 10 = 0.42 s, and {0, -10} gives 0.92 s. {0.5, 0.5} is about 0.71 out, inside the radius
  // that starts at once.
  const std::vector<std::pair<Vector2, float>> cases = {
      {{0, 0}, 0.0f}, {{0.5f, 0.5f}, 0.0f}, {{0.8f, 0}, 0.0f}, {{3, 4}, 0.42f}, {{0, -10}, 0.92f}};
  for (const auto& [position, delay] : cases)
    EXPECT_NEAR(TileEntranceDelay(position), delay, 1e-6f) << position.x << "," << position.y;
}

BestScore Score(float rate, bool clear, bool fullCombo) {
  BestScore best;
  best.completeRate = rate;
  best.isClear = clear;
  best.isFullCombo = fullCombo;
  return best;
}

TEST(TileRules, TheRingRunsFromTwentyToOneHundredTwentyPercent) {
  using Colour = ClearRing::Colour;
  struct Case {
    const char* name;
    std::optional<BestScore> best;
    ClearRing ring;
  };
  // The fill is (rate - 20) / 100 and the end turns by -360 degrees times that, so 70 gives 0.5
  // and -180. A full combo is drawn whole whatever its rate, without markers or turn, yet it still
  // needs a rate of 20 to show at all.
  const std::vector<Case> cases = {
      {"no chart of the class", std::nullopt, {}},
      {"19.99", Score(19.99f, false, false), {}},
      {"20: empty ring with markers", Score(20, false, false), {true, 0.0f, -0.0f, Colour::NotClear, true}},
      {"70 cleared: half", Score(70, true, false), {true, 0.5f, -180.0f, Colour::Clear, true}},
      {"120: full", Score(120, true, false), {true, 1.0f, -360.0f, Colour::Clear, true}},
      {"full combo at 30", Score(30, true, true), {true, 1.0f, 0.0f, Colour::FullCombo, false}},
      {"full combo below 20", Score(10, true, true), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClearRing ring = ClearRingFor(c.best);
    EXPECT_EQ(ring.shown, c.ring.shown);
    EXPECT_NEAR(ring.fill, c.ring.fill, 1e-5f);
    EXPECT_NEAR(ring.endRotation, c.ring.endRotation, 1e-3f);
    // The hidden cases expect a default record, and the colour a hidden ring holds is left open;
    // its fill, rotation and markers are still compared.
    if (ring.shown) {
      EXPECT_EQ(ring.colour, c.ring.colour);
    }
    EXPECT_EQ(ring.markers, c.ring.markers);
  }
}

class NewSongDotTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the world exists before the store reference is
  // taken.
  engine::testing::TestWorld world;
  SaveManagement& store = SaveManagement::Current();
  const std::string countKey = SaveManagement::NewSongCountKey("u1");
};

TEST_F(NewSongDotTest, OpeningANewSongTwiceLowersTheCountOnce) {
  store.SaveInt(countKey, 2);
  NewSongDot dot(store, "song1", "u1", true);
  EXPECT_TRUE(dot.shown());
  EXPECT_TRUE(dot.Open());
  EXPECT_FALSE(dot.Open());
  // The -1 default tells a missing count from a stored one, so this also proves that the key is
  // still there.
  EXPECT_EQ(store.LoadInt(countKey, -1), 1);
  EXPECT_EQ(store.LoadString(SaveManagement::NewSongOpenedKey("song1", "u1"), std::nullopt), "1");
  // A later grid finds the key and shows no dot.
  NewSongDot again(store, "song1", "u1", true);
  EXPECT_FALSE(again.shown());
  EXPECT_FALSE(again.Open());
  EXPECT_EQ(store.LoadInt(countKey, -1), 1);
}

TEST_F(NewSongDotTest, TheCountNeverGoesBelowZero) {
  // The first pass has no count stored and the second a count of 0; both must end with 0 written.
  // Each pass opens a song of its own, because an opened key left by the first would hide the
  // second dot.
  for (const std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}}) {
    if (stored) store.SaveInt(countKey, *stored);
    NewSongDot dot(store, stored ? "b" : "a", "u1", true);
    EXPECT_TRUE(dot.Open());
    EXPECT_EQ(store.LoadInt(countKey, -1), 0);
  }
}

TEST_F(NewSongDotTest, ASongThatIsNotNewHasNoDot) {
  store.SaveInt(countKey, 3);
  NewSongDot dot(store, "old", "u1", false);
  EXPECT_FALSE(dot.shown());
  EXPECT_FALSE(dot.Open());
  EXPECT_EQ(store.LoadInt(countKey, -1), 3);
}

using Cover = UnlockMarkWait::Cover;

// Frames of 1/64 s until the mark fires; -1 when it has not within `frames`.
int FramesToFire(UnlockMarkWait& wait, int frames, Cover cover, std::string_view key, Vector2 position) {
  // The result is a zero-based index, so 0 means that the first step fired. A frame of 1/64 s is
  // exact in binary, which makes an offset of 0.25 s exactly 16 frames. The wait keeps its state
  // between calls.
  for (int i = 0; i < frames; ++i)
    if (wait.Step(1.0f / 64, cover, key, position)) return i;
  return -1;
}

TEST(UnlockMarkWait, FiresOnceTheCoverHasLoadedAfterItsOffsetAndOnScreen) {
  // 1080 x 1920: 5/1920 × 1080 - 0.3 = 2.5125 units either side of the centre.
  UnlockMarkWait wait(0.25f, 1080, 1920);
  EXPECT_NEAR(wait.widthLimit(), 2.5125f, 1e-5f);
  EXPECT_EQ(FramesToFire(wait, 30, Cover::Loading, "k", {}), -1);
  // The offset's 16 frames pass; without a key it waits, then below the screen and past its side.
  EXPECT_EQ(FramesToFire(wait, 40, Cover::Loaded, "", {0, 0}), -1);
  EXPECT_EQ(FramesToFire(wait, 10, Cover::Loaded, "k", {0, -4.8f}), -1);
  EXPECT_EQ(FramesToFire(wait, 10, Cover::Loaded, "k", {2.6f, 0}), -1);
  // The offset has already run out, so the first frame inside the limits fires: 2.5 is just under
  // 2.5125, where 2.6 was past it.
  EXPECT_EQ(FramesToFire(wait, 10, Cover::Loaded, "k", {2.5f, 4.6f}), 0);
  EXPECT_TRUE(wait.fired());
  // A mark that has fired stays spent, even with every condition met.
  EXPECT_EQ(FramesToFire(wait, 10, Cover::Loaded, "k", {0, 0}), -1);
}

TEST(UnlockMarkWait, AFailedOrAbsentCoverEndsTheWaitAndANegativeOffsetNeverFires) {
  for (const Cover cover : {Cover::Failed, Cover::Absent}) {
    UnlockMarkWait wait(0.0f, 1080, 1920);
    // With no cover to wait for and an offset of 0, the very first step fires.
    EXPECT_EQ(FramesToFire(wait, 5, cover, "k", {1, 1}), 0);
  }
  UnlockMarkWait off(-1.0f, 1080, 1920);
  EXPECT_EQ(FramesToFire(off, 100, Cover::Loaded, "k", {}), -1);
}

}  // namespace
}  // namespace qylvane
