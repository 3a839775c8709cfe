// The challenge screen's rules without a scene: the row's drag, fling and snap, the card's fill, the
// content scaler, whether an upload changed the progress, and the newcomers' gate.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "songselect/challenge/challenge_card_fill.h"
#include "songselect/challenge/challenge_carousel.h"
#include "songselect/challenge/challenge_content_scaler.h"
#include "songselect/challenge/challenge_progress_change.h"

namespace qylvane {
namespace {

using Finger = ChallengeCarousel::Finger;

// The sign is opposite to the speed because a finger moving right takes the row to lower cards.
// 0.8 gives -0.64; 1.5 would give -2.25 and is held at -1.
TEST(ChallengeCarousel, AFlingIsMinusTheSquaredMeanSpeedWithinOneCard) {
  struct Case {
    float mean;
    float fling;
  };
  for (const Case& c : std::vector<Case>{{0.8f, -0.64f}, {-0.8f, 0.64f}, {0.0f, 0.0f}, {1.5f, -1.0f}, {-3.0f, 1.0f}}) {
    EXPECT_FLOAT_EQ(ChallengeCarousel::Fling(c.mean), c.fling) << c.mean;
  }
}

TEST(ChallengeCarousel, TheSnapTargetRoundsHalvesToEvenAndStaysOnTheCards) {
  struct Case {
    float position;
    float fling;
    int32_t count;
    int32_t target;
  };
  // The fling is added before rounding and the result is kept between 0 and count - 1: 1.2 - 0.64
  // = 0.56 goes to 1, and 4.2 + 1.0 = 5.2 rounds to 5 but stops at 4, the last of five cards. A
  // row without cards gives 0.
  const std::vector<Case> cases = {
      {2.5f, 0, 10, 2}, {3.5f, 0, 10, 4},   {1.2f, -0.64f, 8, 1}, {1.2f, 0.64f, 8, 2},
      {-0.6f, 0, 5, 0}, {4.2f, 1.0f, 5, 4}, {0.4f, 0, 0, 0},      {0.5f, 0, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChallengeCarousel::SnapTarget(c.position, c.fling, c.count), c.target)
        << c.position << " + " << c.fling << " of " << c.count;
  }
}

class CarouselDrag : public ::testing::Test {
 protected:
  // With this width 10 units of x are one percent of the screen, and a whole width is one card.
  static constexpr float kWidth = 1000;
  // 1/16 s: 0.05 screen widths a frame is 0.8 widths a second, exactly.
  static constexpr float kFrame = 0.0625f;

  // Card 3 of eight is far enough from both ends that the drags below are not cut short by the
  // row's limits.
  void SetUp() override {
    row.SetCount(8);
    row.PutOn(3);
  }
  // One frame with one finger down and input not blocked.
  ChallengeCarousel::Step Move(int finger, float x, float frame = kFrame, bool unfolded = false) {
    return row.Track(Finger{finger, x}, false, kWidth, frame, unfolded);
  }

  ChallengeCarousel row;
};

TEST_F(CarouselDrag, TheFirstOnePercentDoesNotMoveTheRowButOnceDraggingEveryMovementCounts) {
  EXPECT_FALSE(Move(1, 500).moved) << "the finger is taken";
  EXPECT_FALSE(Move(1, 510).moved) << "1 % of the width";
  EXPECT_FALSE(row.onMove);
  EXPECT_FLOAT_EQ(row.newPosition, 3.0f);
  // The distance counts from 500, where the finger was taken, and not from the ignored 510: 20 of
  // 1000 moves the row by 0.02 to 3.02. Moving left raises the position.
  EXPECT_TRUE(Move(1, 480).moved) << "2 % from where it was taken";
  EXPECT_TRUE(row.onMove);
  EXPECT_NEAR(row.newPosition, 3.02f, 1e-5);
  EXPECT_TRUE(Move(1, 481).moved) << "a tenth of a percent, once dragging";
  EXPECT_NEAR(row.newPosition, 3.019f, 1e-5);
}

TEST_F(CarouselDrag, ADragAtPointEightWidthsASecondFlingsTheTargetBackByPointSixFourCards) {
  Move(1, 500);
  float x = 500;
  // One movement for each sample the record holds, so the mean is exactly 0.8 with no older
  // entries left in it.
  for (int i = 0; i < ChallengeCarousel::kSamples; ++i) {
    x += 50;
    ASSERT_TRUE(Move(1, x).moved);
  }
  // 3 - 5 × 0.05 = 2.75, and 2.75 - 0.64 = 2.11.
  EXPECT_NEAR(row.newPosition, 2.75f, 1e-5);
  EXPECT_EQ(row.targetItemIndex, 2);
  for (float sample : row.speedRecord()) EXPECT_FLOAT_EQ(sample, 0.8f);
}

TEST_F(CarouselDrag, AFrameTimeOfZeroAddsNoSpeed) {
  Move(1, 500);
  // A speed would be a division by zero here. The movement itself still counts: 100 of 1000 takes
  // the row from 3 to 2.9, which rounds back to 3.
  const ChallengeCarousel::Step step = Move(1, 600, 0.0f);
  EXPECT_TRUE(step.moved);
  for (float sample : row.speedRecord()) EXPECT_EQ(sample, 0.0f);
  EXPECT_EQ(row.targetItemIndex, 3) << "2.9 without a fling";
}

TEST_F(CarouselDrag, ASecondFingerFirstInTheListTakesOverTheDragAndLiftingAllEndsIt) {
  Move(1, 500);
  Move(1, 560);
  ASSERT_TRUE(row.onMove);
  // Finger 2 is 460 away from where finger 1 was, yet the row stays: its first position only
  // becomes the new reference.
  EXPECT_FALSE(Move(2, 100).moved) << "the new finger is taken where it is";
  EXPECT_TRUE(row.onMove) << "without ending the drag";
  EXPECT_EQ(row.touchId, 2);
  EXPECT_TRUE(Move(2, 101).moved) << "so a small movement counts at once";
  // No finger at all is passed as nullopt, and that is what ends the drag.
  EXPECT_FALSE(row.Track(std::nullopt, false, kWidth, kFrame, false).moved);
  EXPECT_FALSE(row.onMove);
  EXPECT_FALSE(row.touchId);
}

TEST_F(CarouselDrag, BlockedInputForgetsTheDrag) {
  Move(1, 500);
  Move(1, 560);
  // The finger is still down and has moved far, but the blocked flag wins: the row stays and the
  // touch is dropped as if it had been lifted.
  EXPECT_FALSE(row.Track(Finger{1, 700}, true, kWidth, kFrame, false).moved);
  EXPECT_FALSE(row.onMove);
  EXPECT_FALSE(row.touchId);
}

TEST_F(CarouselDrag, TheUnfoldedCardFoldsOnceTheRowLeavesItByTheFoldDistance) {
  Move(1, 500);
  // Card 3 is the unfolded one and the row starts on it, so the distance is simply how far the
  // finger has gone: 100 of 1000 is not enough, 130 is.
  EXPECT_FALSE(Move(1, 400, kFrame, true).fold) << "0.1 cards";
  EXPECT_TRUE(Move(1, 370, kFrame, true).fold) << "0.13 cards";
}

TEST_F(CarouselDrag, WithoutAFingerTheRowGlidesToItsTargetAndSettlesOnce) {
  Move(1, 500);
  for (float x : {560.f, 620.f, 680.f}) Move(1, x);
  row.Track(std::nullopt, false, kWidth, kFrame, false);
  // Read after the finger has been lifted, since the drag's frames are what set it.
  const int32_t target = row.targetItemIndex;
  int settled = 0;
  bool folded = false;
  // 400 frames of 1/16 s are 25 seconds, far more than the glide needs, so a row that reported
  // settling again while at rest would be caught.
  for (int i = 0; i < 400; ++i) {
    const ChallengeCarousel::Step step = row.Snap(kFrame, 3);
    folded = folded || step.fold;
    settled += step.settled ? 1 : 0;
  }
  EXPECT_EQ(settled, 1);
  EXPECT_TRUE(folded) << "card 3 folds as the row leaves it";
  // Compared exactly: the row has to land on the card's whole number and not merely near it.
  EXPECT_EQ(row.newPosition, static_cast<float>(target));
  EXPECT_FALSE(row.Snap(kFrame, std::nullopt).moved) << "on its card the row stays";
}

TEST(ChallengeCarousel, TheRowDoesNotGlideWhileAFingerIsTracked) {
  ChallengeCarousel row;
  row.SetCount(4);
  row.PutOn(1);
  row.targetItemIndex = 2;
  // This frame only takes the finger, without any drag, and that alone keeps the row from gliding
  // to card 2.
  row.Track(Finger{1, 10}, false, 1000, 0.0625f, false);
  EXPECT_FALSE(row.Snap(0.0625f, std::nullopt).moved);
  EXPECT_FLOAT_EQ(row.newPosition, 1.0f);
}

// Sets the fields the card's fill depends on; the others keep their defaults.
ChallengeLevelInfo Level(int32_t id, int32_t type, std::string conditionDesc, std::string passCondition, float passRate,
                         std::string drop) {
  ChallengeLevelInfo level;
  level.id = id;
  level.type = type;
  level.conditionDesc = std::move(conditionDesc);
  level.passCondition = std::move(passCondition);
  level.passRate = passRate;
  level.drop = std::move(drop);
  return level;
}

TEST(ChallengeCardFill, TheButtonFollowsThePassStateAndTheKind) {
  // 1002 is listed twice with opposite states, to show which of the two entries decides.
  const std::vector<ChallengeProgressItem> progress = {{1002, true}, {1004, false}, {1002, false}};
  struct Case {
    int32_t id;
    int32_t type;
    bool passed;
    const char* key;
  };
  // A passed level offers a retry. Otherwise the kind decides: types 3 and 4 begin a topic, type 1
  // begins a challenge.
  const std::vector<Case> cases = {
      {1002, 1, true, ChallengeCardFill::kRetryKey},  // the first entry of a level counts
      {1004, 1, false, ChallengeCardFill::kBeginChallengeKey},
      {1006, 1, false, ChallengeCardFill::kBeginChallengeKey},  // no entry
      {1005, 4, false, ChallengeCardFill::kBeginTopicKey},
      {1001, 3, false, ChallengeCardFill::kBeginTopicKey},
  };
  for (const Case& c : cases) {
    const ChallengeCardFill::View view = ChallengeCardFill::Fill(Level(c.id, c.type, "", "", 0, ""), progress, 3);
    EXPECT_EQ(view.passed, c.passed) << c.id;
    EXPECT_EQ(view.buttonKey, c.key) << c.id;
  }
}

TEST(ChallengeCardFill, OnlyTheDotDropIsShown) {
  struct Case {
    const char* drop;
    std::optional<std::string> shown;
  };
  // Drops are "item,count" pairs separated by semicolons, and the dots may stand anywhere among
  // them. An entry without a count shows nothing.
  const std::vector<Case> cases = {
      {"dot,30;coin,5", "x30"}, {"coin,5;dot,7", "x7"}, {"coin,5", std::nullopt},
      {"", std::nullopt},       {"dot", std::nullopt},  {"dot,50;coin,1", "x50"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChallengeCardFill::DotDrop(c.drop), c.shown) << c.drop;
}

TEST(ChallengeCardFill, AConditionShowsThePassConditionsSecondFieldOrThePassRateInPercent) {
  struct Case {
    const char* conditionDesc;
    const char* passCondition;
    float passRate;
    std::vector<std::string> values;
  };
  // "rate,95" has a second field and shows 95; "rate" alone has none, so 0.755 is shown as 75.5.
  // Long fractions are cut to seven significant digits. In the last case "a||b" makes three keys,
  // of which the middle one is empty.
  const std::vector<Case> cases = {
      {"challenge.condition.rate", "rate,95", 0.6f, {"95"}},
      {"challenge.condition.rate", "", 0.6f, {"60"}},
      {"challenge.condition.rate", "rate", 0.755f, {"75.5"}},
      {"challenge.condition.rate", "", 0.123456789f, {"12.34568"}},
      // An empty key takes the rate whatever the pass condition says.
      {"a||b", "rate,80", 0.7f, {"80", "70", "80"}},
  };
  for (const Case& c : cases) {
    const auto view = ChallengeCardFill::Fill(Level(1, 1, c.conditionDesc, c.passCondition, c.passRate, ""), {}, 3);
    std::vector<std::string> values;
    for (const auto& line : view.conditions) values.push_back(line.value);
    EXPECT_EQ(values, c.values) << c.conditionDesc << " / " << c.passCondition;
  }
}

TEST(ChallengeCardFill, ConditionsFillTheirLinesInOrderAndThoseBeyondTheLinesAreLeftOut) {
  const auto two = ChallengeCardFill::Fill(Level(1, 1, "a|b", "", 0.5f, ""), {}, 3);
  ASSERT_EQ(two.conditions.size(), 2u);
  EXPECT_EQ(two.conditions[0].key, "a");
  EXPECT_EQ(two.conditions[1].key, "b");
  // Five conditions for three lines keep the first three; two conditions, as above, are not padded
  // to three.
  EXPECT_EQ(ChallengeCardFill::Fill(Level(1, 1, "a|b|c|d|e", "", 0.5f, ""), {}, 3).conditions.size(), 3u);
}

TEST(ChallengeContentScaler, OnlyScreensWiderThanNineToSixteenShrink) {
  EXPECT_FLOAT_EQ(ChallengeContentScaler::Factor(1080, 1920), 1.0f);
  // 9/16 of 2048 is 1152, and 1152 / 1536 = 0.75. A screen of exactly nine to sixteen gives 1, and
  // a taller one gives more than 1.
  EXPECT_FLOAT_EQ(ChallengeContentScaler::Factor(1536, 2048), 0.75f);
  EXPECT_GT(ChallengeContentScaler::Factor(1080, 2400), 1.0f);
}

TEST(ChallengeProgressChange, TheProgressChangedWithoutAnOldEntryOrWithAnotherPassState) {
  auto reply = [](int32_t levelId, std::vector<ChallengeProgressItem> progress) {
    AfterPlayInChallengeResult r;
    r.levelId = levelId;
    r.progress = std::move(progress);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<ChallengeProgressItem> old;
    AfterPlayInChallengeResult reply;
    bool changed;
  };
  // Only the reply's own level is compared. In "passed again" the reply also lists 1001, which has
  // no old entry, yet nothing counts as changed. When the reply lacks its own level there is no
  // change either, even without an old entry.
  const std::vector<Case> cases = {
      {"first play, not passed", {}, reply(1002, {{1002, false}}), true},
      {"first pass", {{1002, false}}, reply(1002, {{1002, true}}), true},
      {"passed again", {{1002, true}}, reply(1002, {{1001, true}, {1002, true}}), false},
      {"failed again", {{1002, false}}, reply(1002, {{1002, false}}), false},
      {"the reply lacks its level", {{1002, false}}, reply(1002, {{1001, true}}), false},
      {"the reply lacks its level, no old entry", {}, reply(1002, {}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ChallengeProgressChange::Changed(c.old, c.reply), c.changed) << c.what;
}

}  // namespace
}  // namespace qylvane
