/*
 * Runs tables of format strings through CompositeFormat::Format and compares the text, or checks
 * that a bad format comes back as an error with a reason. Both tests share one case type, whose
 * text is empty where a refusal is expected.
 */
#include "core/text/composite_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace qylvane {
namespace {

struct FormatCase {
  const char* format;
  std::vector<TextValue> args;
  std::optional<std::string> text;
};

// Rounding works on the stored binary value: 2.005 lies just below its decimal form and gives
// 2.00, and the exact tie 0.25 goes to the even digit, 0.2. A sign does not count towards the
// digits of D3, and strings and booleans ignore a number format.
TEST(CompositeFormatTest, ItemsAreReplacedByTheirFormattedArguments) {
  const FormatCase cases[] = {
      {"{0} and {1}", {"a", 2}, "a and 2"},
      {"{1}{0}{1}", {"x", "y"}, "yxy"},
      {"{{literal}} {0}", {1}, "{literal} 1"},
      {"{0:D2}:{1:D2}", {5, 42}, "05:42"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:F2}", {2.005}, "2.00"},
      {"{0:F1}", {0.25f}, "0.2"},
      {"{0:F0}", {3}, "3"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {-1234.5}, "-1,234.50"},
      {"{0:P1}", {0.9876}, "98.8 %"},
      {"{0:X4}", {255}, "00FF"},
      {"{0:G}", {0.1f}, "0.1"},
      {"[{0,4}]", {7}, "[   7]"},
      {"[{0,-4}]", {7}, "[7   ]"},
      {"{0:D2} {1:D2}", {"text", true}, "text True"},
      {"{0}", {TextValue()}, ""},
      {"no items", {}, "no items"},
  };
  for (const FormatCase& c : cases) {
    const engine::Result<std::string> result = CompositeFormat::Format(c.format, c.args);
    // Stops here on an error, because the next line dereferences the result.
    ASSERT_TRUE(result.ok()) << c.format << ": " << result.error();
    EXPECT_EQ(*result, c.text) << c.format;
  }
}

TEST(CompositeFormatTest, MalformedFormatsAndMissingArgumentsAreRefusedWithAReason) {
  const FormatCase cases[] = {
      {"a {0", {1}, std::nullopt},      {"a }", {1}, std::nullopt},     {"{x}", {1}, std::nullopt},
      {"{}", {1}, std::nullopt},        {"{1}", {1}, std::nullopt},     {"{0:D2}", {1.5}, std::nullopt},
      {"{0:Q}", {1}, std::nullopt},     {"{0:F99}", {1}, std::nullopt}, {"{-1}", {1}, std::nullopt},
      {"{0{1}}", {1, 2}, std::nullopt}, {"{0,x}", {1}, std::nullopt},
  };
  for (const FormatCase& c : cases) {
    const engine::Result<std::string> result = CompositeFormat::Format(c.format, c.args);
    EXPECT_FALSE(result.ok()) << c.format << " gave " << (result.ok() ? *result : "");
    EXPECT_FALSE(result.error().empty()) << c.format;
  }
}

}  // namespace
}  // namespace qylvane
