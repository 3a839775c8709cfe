/*
 * Measures text with real fonts found on the machine and checks relations between the results, not
 * exact widths, because these depend on the installed font. Where no font or no CJK font is found
 * the tests skip, while the last one forces the failure with paths that do not exist.
 */
#include "engine/backend/sdl/sdl_text_measurer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

class SdlTextMeasurerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = SdlTextMeasurer::Create();
    // A skip in SetUp also keeps the test's body from running, so measurer_ is never used while
    // null.
    if (!created) GTEST_SKIP() << created.error();
    measurer_ = std::move(created).value();
  }
  std::unique_ptr<SdlTextMeasurer> measurer_;
};

TEST_F(SdlTextMeasurerTest, WidthIsPositiveAndGrowsWithTheText) {
  const float one = measurer_->RunWidth("Hello", 24.0f);
  const float two = measurer_->RunWidth("Hello Hello", 24.0f);
  EXPECT_GT(one, 0.0f);
  EXPECT_GT(two, one);
  EXPECT_GT(measurer_->RunWidth("Hello", 48.0f), one);
  EXPECT_GT(measurer_->LineHeight(24.0f), 0.0f);
  const Vector2 twoLines = measurer_->PreferredSize("Hello\nHello", 24.0f);
  // The size is that of the widest line by the number of lines; both lines are the same, so the
  // width equals one run exactly.
  EXPECT_EQ(twoLines.x, one);
  EXPECT_EQ(twoLines.y, 2.0f * measurer_->LineHeight(24.0f));
}

TEST_F(SdlTextMeasurerTest, CjkTextIsMeasuredThroughTheFallbackFont) {
  if (measurer_->fonts()->cjkPath().empty()) GTEST_SKIP() << "no CJK font installed";
  const auto spans = measurer_->fonts()->Spans("ab漢字", 24.0f);
  // The text is split where the font changes: "ab" in the primary font, then both CJK characters
  // together.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].font, measurer_->fonts()->Primary(24.0f));
  EXPECT_NE(spans[1].font, spans[0].font);
  EXPECT_EQ(spans[1].text, "漢字");
  const float cjk = measurer_->RunWidth("漢字", 24.0f);
  EXPECT_GT(cjk, 0.0f);
  EXPECT_GT(measurer_->RunWidth("漢字漢字", 24.0f), cjk);
}

TEST_F(SdlTextMeasurerTest, BrokenUtf8AndOddSizesAreMeasuredWithoutFailing) {
  // FF and C0 never occur in valid UTF-8, and E6 BC is a three-byte character without its last
  // byte.
  EXPECT_GT(measurer_->RunWidth("ab\xFF\xC0 cd\xE6\xBC", 24.0f), 0.0f);
  EXPECT_GE(measurer_->RunWidth("ab", 0.0f), 0.0f);
  EXPECT_GE(measurer_->RunWidth("ab", std::nanf("")), 0.0f);
  // Far more sizes than the cache keeps, with the Latin face alone at one size so that eviction falls
  // between opening the two faces of a text.
  measurer_->LineHeight(3.5f);
  for (int size = 1; size <= 80; ++size) EXPECT_GT(measurer_->RunWidth("x漢", static_cast<float>(size)), 0.0f);
  // Size 24 must still measure after the cache has turned over.
  EXPECT_GT(measurer_->RunWidth("Hello", 24.0f), 0.0f);
}

TEST(SdlTextMeasurer, NoUsableFontIsAClearError) {
  auto created = SdlTextMeasurer::Create({{"/nonexistent/a.ttf", "/nonexistent/b.ttf"}, {}});
  ASSERT_FALSE(created.ok());
  const std::string& error = created.error();
  EXPECT_NE(error.find("/nonexistent/a.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
