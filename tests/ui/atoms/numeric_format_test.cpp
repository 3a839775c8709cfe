/*
 * Checks the text NumericFormat gives for doubles, 64-bit integers and floats, under standard
 * forms such as `F2` and patterns such as `#,##0`. Format returns a result that holds either the
 * text or an error, so the tables look at `ok` before comparing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/atoms/numeric_format.h"

namespace qylvane {
namespace {

TEST(NumericFormat, FloatsTakeTheStandardAndCustomForms) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  // A pattern may have sections for positive, negative and zero. The negative section replaces the
  // minus sign, so -3 under `0;(0)` gives `(3)`. A value that rounds to zero loses its sign:
  // -0.001 under `F2` is `0.00`.
  const Case cases[] = {
      {3.14159265, "F2", "3.14"},
      {3.14159265, "0.00", "3.14"},
      {2.5, "F0", "3"},  // halves away from zero
      {-2.5, "F0", "-3"},
      {0.125, "F2", "0.13"},
      {-0.001, "F2", "0.00"},
      {1234567.5, "N0", "1,234,568"},
      {1234.5, "N", "1,234.50"},
      {-1234.5, "n1", "-1,234.5"},
      {0.256, "P1", "25.6 %"},
      {1234.5, "E2", "1.23E+003"},
      {1234.5, "e3", "1.234e+003"},
      {0.5, "G", "0.5"},
      {7, "", "7"},
      {5, "0.00", "5.00"},
      {5.5, "0.##", "5.5"},
      {5, "0.##", "5"},
      {0.5, "#.##", ".5"},
      {42, "000", "042"},
      {1234567, "#,##0", "1,234,567"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.25, "0%", "25%"},
      {-3, "+0;-0;zero", "-3"},
      {3, "+0;-0;zero", "+3"},
      {0, "+0;-0;zero", "zero"},
      {-3, "0;(0)", "(3)"},
      {12, "'#'0", "#12"},
      {12, "\\#0 pts", "#12 pts"},
      {NAN, "F2", "NaN"},
      {INFINITY, "0.0", "Infinity"},
      {-INFINITY, "N0", "-Infinity"},
  };
  for (const Case& c : cases) {
    auto text = NumericFormat::Format(c.value, c.format);
    ASSERT_TRUE(text.ok()) << c.format << ": " << text.error();
    EXPECT_EQ(*text, c.text) << c.value << " " << c.format;
  }
}

TEST(NumericFormat, IntegersTakeDAndX) {
  struct Case {
    int64_t value;
    const char* format;
    const char* text;
  };
  // `D` pads the digits and not the sign: -5 under `D3` is `-005`. -1 in hex takes eight digits,
  // not sixteen, though the value is 64 bits wide. INT64_MIN has no positive counterpart in int64,
  // so it cannot simply be negated.
  const Case cases[] = {
      {5, "D2", "05"},       {-5, "D3", "-005"},  {123, "D", "123"},
      {255, "X", "FF"},      {255, "x4", "00ff"}, {-1, "X", "FFFFFFFF"},
      {1234, "N0", "1,234"}, {7, "F1", "7.0"},    {INT64_MIN, "D", "-9223372036854775808"},
      {42, "G", "42"},
  };
  for (const Case& c : cases) {
    auto text = NumericFormat::Format(c.value, c.format);
    ASSERT_TRUE(text.ok()) << c.format << ": " << text.error();
    EXPECT_EQ(*text, c.text) << c.value << " " << c.format;
  }
}

TEST(NumericFormat, FloatsGiveTheirOwnShortestText) {
  // Widened to double, 0.1f would come out as 0.10000000149011612; told apart from other floats
  // alone, `0.1` is enough.
  EXPECT_EQ(*NumericFormat::Format(3.14159f, "G"), "3.14159");
  EXPECT_EQ(*NumericFormat::Format(0.1f, ""), "0.1");
}

TEST(NumericFormat, FormsANumberCannotTakeFail) {
  // `D` and `X` are for integers, so a double is refused even though the letters are known.
  for (const char* format : {"D2", "X", "Q", "c2"}) EXPECT_FALSE(NumericFormat::Format(1.5, format).ok()) << format;
  EXPECT_FALSE(NumericFormat::Format(int64_t{1}, "Z3").ok());
}

}  // namespace
}  // namespace qylvane
