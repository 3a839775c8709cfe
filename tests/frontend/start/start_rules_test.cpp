/*
 * Checks the pure rules behind the start screen with tables of input and expected result. The
 * predownload rule turns two group sizes and a retry flag into a plan: skip, download at once, or
 * ask first. The bar rules decide which state changes count and how the fill approaches its
 * target.
 */
#include "frontend/start/start_rules.h"

#include <gtest/gtest.h>

namespace qylvane {
namespace {

using Step = PredownloadPlan::Step;

TEST(PredownloadRule, TheSizeTable) {
  // The limit applies to the sum: 300000 + 224287 = 524287 stays one byte below it and downloads
  // unasked, with both bar sizes 0. The tracking text is whole KiB rounded down, so 524287 / 1024
  // gives 511. A retry skips the prompt but keeps the bar sizes.
  const struct {
    int64_t size1, size2;
    bool retry;
    Step step;
    int64_t barSize1, barSize2;
    const char* tracking;
    const char* sizeText;
  } cases[] = {
      {0, 0, false, Step::Skip, 0, 0, "", ""},
      {-5, 0, false, Step::Skip, 0, 0, "", ""},
      {524287, 0, false, Step::Download, 0, 0, "511", ""},
      {300000, 224287, false, Step::Download, 0, 0, "511", ""},
      {524288, 0, false, Step::Prompt, 524288, 0, "512", "0.50MB"},
      {1048576, 524288, false, Step::Prompt, 1048576, 524288, "1536", "1.50MB"},
      {1048576, 524288, true, Step::Download, 1048576, 524288, "1536", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size1 + c.size2);
    const PredownloadPlan plan = PredownloadRule::Decide(c.size1, c.size2, c.retry);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.size1, c.barSize1);
    EXPECT_EQ(plan.size2, c.barSize2);
    EXPECT_EQ(plan.trackingText, c.tracking);
    EXPECT_EQ(plan.sizeText, c.sizeText);
  }
  const PredownloadPlan small = PredownloadRule::Decide(524287, 0, false);
  EXPECT_EQ(small.Share1(), 0) << "the bar stands still";
  const PredownloadPlan big = PredownloadRule::Decide(1048576, 524288, false);
  // The shares are 2/3 and 1/3, which binary fractions cannot hold exactly, so the sum is compared
  // with a small tolerance.
  EXPECT_DOUBLE_EQ(big.Share1() + big.Share2(), 1);
}

TEST(PredownloadRule, MegabytesRoundHalvesToEvenExactly) {
  // The largest row, 2^50 bytes, is 2^30 MiB and must still print every digit.
  constexpr int64_t kMiB = 1024 * 1024;
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.00MB"},
      {kMiB, "1.00MB"},
      // Exact ties: 0.125 MiB -> 0.12, 0.375 MiB -> 0.38; a byte either side decides.
      {kMiB / 8, "0.12MB"},
      {kMiB * 3 / 8, "0.38MB"},
      {kMiB / 8 + 1, "0.13MB"},
      {kMiB * 3 / 8 - 1, "0.37MB"},
      {int64_t{1} << 50, "1073741824.00MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(PredownloadRule::MegabytesText(c.bytes), c.text) << c.bytes;
}

TEST(NowBarRules, TheBarOnlyMovesForward) {
  // A refused change reports the old state and no tween, so the caller can take over the result
  // either way.
  const struct {
    int from, to;
    bool accepted;
    int state;
    bool tween;
  } cases[] = {
      {-1, 0, true, 0, true},
      {0, 0, false, 0, false},
      {0, 1, true, 1, true},
      {1, 2, true, 2, true},
      {2, 3, true, 3, true},
      {3, 0, false, 3, false},
      {3, 3, false, 3, false},
      // No download took place: the start button comes without the tween.
      {0, 3, true, 3, false},
  };
  for (const auto& c : cases) {
    const NowBarRules::Change change = NowBarRules::SetState(c.from, c.to);
    EXPECT_EQ(change.accepted, c.accepted) << c.from << " -> " << c.to;
    EXPECT_EQ(change.state, c.state) << c.from << " -> " << c.to;
    EXPECT_EQ(change.playTween, c.tween) << c.from << " -> " << c.to;
  }
}

TEST(NowBarRules, PercentTextAndFill) {
  const struct {
    float p;
    const char* text;
  } texts[] = {{0, "0.00%"}, {0.5f, "50.00%"}, {1.2f, "100.00%"}, {-1, "0.00%"}, {0.12345f, "12.35%"}};
  for (const auto& t : texts) EXPECT_EQ(NowBarRules::PercentText(t.p), t.text) << t.p;
  EXPECT_EQ(NowBarRules::ClampProgress(1.2f), 1.0f);

  EXPECT_EQ(NowBarRules::FillStep(0.2f, 1.0f, 0.01f), 1.0f) << "a full bar is taken at once";
  // A gap of 0.00005 is closed in one step; a fraction of it each frame would never quite arrive.
  EXPECT_EQ(NowBarRules::FillStep(0.5f, 0.50005f, 0.01f), 0.50005f);
  // 10 x 0.01 = 0.1 of the gap of 0.5 is 0.05. With a dt of 1 the factor would be 10, so the next
  // check finds it held at 0.15, which gives 0.075.
  EXPECT_FLOAT_EQ(NowBarRules::FillStep(0, 0.5f, 0.01f), 0.05f) << "10 dt of the gap";
  EXPECT_FLOAT_EQ(NowBarRules::FillStep(0, 0.5f, 1.0f), 0.075f) << "at most 0.15 of the gap";
  EXPECT_EQ(NowBarRules::FillStep(0.3f, 0.3f, 1.0f), 0.3f);
}

}  // namespace
}  // namespace qylvane
