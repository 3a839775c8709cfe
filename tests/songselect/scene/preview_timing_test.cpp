// The preview's pass length and the song length's text.
#include <gtest/gtest.h>

#include "songselect/scene/preview_timing.h"

namespace qylvane {
namespace {

TEST(PreviewTiming, ASongWithoutAPreviewDurationPlaysFifteenSecondsAPass) {
  EXPECT_EQ(PreviewTiming::OverTime(0), 15);
  // A duration this close to zero counts as none, so an exact comparison with 0 would not do.
  EXPECT_EQ(PreviewTiming::OverTime(0.0000001f), 15);
  EXPECT_EQ(PreviewTiming::OverTime(22.5f), 22.5f);
  EXPECT_FALSE(PreviewTiming::PassOver(0, 15));
  // The limit still belongs to the pass; only time beyond it ends one.
  EXPECT_FALSE(PreviewTiming::PassOver(15, 15));
  EXPECT_TRUE(PreviewTiming::PassOver(15.01, 15));
}

TEST(PreviewTiming, TheLengthReadsMinutesAndSecondsTruncated) {
  // Zero and negative lengths give empty text, not "00:00".
  EXPECT_EQ(PreviewTiming::TimeString(-1), "");
  EXPECT_EQ(PreviewTiming::TimeString(0), "");
  EXPECT_EQ(PreviewTiming::TimeString(125), "02:05");
  // Rounding would carry 59.9 to "01:00".
  EXPECT_EQ(PreviewTiming::TimeString(59.9f), "00:59");
  EXPECT_EQ(PreviewTiming::TimeString(600.5f), "10:00");
}

}  // namespace
}  // namespace qylvane
