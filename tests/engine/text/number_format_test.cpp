/*
 * Converts numbers to text and back independently of the process locale, and rounds with ties
 * going to the even neighbour. Formatting picks the shortest text that parses back to the same
 * value. Parsing returns an empty optional unless the whole text is a number that fits the type.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine/text/number_format.h"
#include "engine/text/rounding.h"

namespace {

using engine::NumberFormat;

TEST(NumberFormat, FloatsAreWrittenInTheirShortestRoundTripForm) {
  EXPECT_EQ(NumberFormat::FormatFloat(0.9f), "0.9");
  EXPECT_EQ(NumberFormat::FormatFloat(2.0f), "2");
  EXPECT_EQ(NumberFormat::FormatFloat(-0.25f), "-0.25");
  EXPECT_EQ(NumberFormat::FormatDouble(0.1), "0.1");
  EXPECT_EQ(NumberFormat::FormatInt(-9000000000LL), "-9000000000");
  EXPECT_EQ(NumberFormat::FormatFixed(2.5, 2), "2.50");
  for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-30f, std::numeric_limits<float>::max()}) {
    EXPECT_EQ(NumberFormat::ParseFloat(NumberFormat::FormatFloat(f)), f);
  }
}

TEST(NumberFormat, ParsingTakesTheWholeTextOrNothing) {
  EXPECT_EQ(NumberFormat::ParseInt("-42"), -42);
  EXPECT_EQ(NumberFormat::ParseFloat("1e3"), 1000.0f);
  EXPECT_EQ(NumberFormat::ParseDouble("0.5"), 0.5);
  for (const char* bad : {"", " 1", "1 ", "+1", "1x", "1,5", "--1", "0x10"}) {
    EXPECT_FALSE(NumberFormat::ParseInt(bad).has_value()) << bad;
    EXPECT_FALSE(NumberFormat::ParseDouble(bad).has_value()) << bad;
  }
  // This is one above the largest 32-bit integer. Out of range gives no value at all, unlike
  // RoundHalfToEvenToInt, which clamps.
  EXPECT_FALSE(NumberFormat::ParseInt("2147483648").has_value());
  EXPECT_FALSE(NumberFormat::ParseFloat("1e40").has_value());
}

TEST(NumberFormat, AProcessLocaleWithADecimalCommaChangesNothing) {
  // Only meaningful where such a locale is installed; the C locale is restored either way.
  const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(NumberFormat::FormatFloat(1.5f), "1.5");
  EXPECT_EQ(NumberFormat::ParseFloat("1.5"), 1.5f);
  EXPECT_FALSE(NumberFormat::ParseFloat("1,5").has_value());
  std::setlocale(LC_ALL, "C");
  (void)set;
}

TEST(Rounding, TiesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    double out;
  };
  // Only exact halves follow the even rule: 2.5 goes to 2 and 3.5 to 4, but 2.5001 goes up to 3
  // because it is past the tie.
  for (Case c : {Case{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, -0.0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.6, -3}}) {
    EXPECT_EQ(engine::RoundHalfToEven(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(std::isinf(engine::RoundHalfToEven(INFINITY)));
}

TEST(Rounding, DecimalPlacesRoundByScaling) {
  // 0.125 times 100 is exactly 12.5, a tie that goes to 12. 1.005 has no exact double and is
  // stored slightly low, so it scales to just under 100.5 and gives 1.0.
  EXPECT_EQ(engine::RoundHalfToEven(0.125, 2), 0.12);
  EXPECT_EQ(engine::RoundHalfToEven(0.375, 2), 0.38);
  EXPECT_EQ(engine::RoundHalfToEven(1.005, 2), 1.0);
  EXPECT_EQ(engine::RoundHalfToEven(2.5, 0), 2.0);
  EXPECT_EQ(engine::RoundHalfToEven(1e300, 2), 1e300);
}

TEST(Rounding, ToIntClampsAndMapsNanToZero) {
  EXPECT_EQ(engine::RoundHalfToEvenToInt(2.5), 2);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(-3.5), -4);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(std::nan("")), 0);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(1e20), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(engine::RoundHalfToEvenToInt(-1e20), std::numeric_limits<int32_t>::min());
}

}  // namespace
