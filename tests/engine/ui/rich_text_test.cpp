/*
 * Checks how RichText splits a string with size and colour tags into runs of one style, and how
 * runs turn back into plain text. A table pairs markup with the runs expected from Parse at a base
 * size of 20 and a base colour.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Differs from the colours the tags set, so a run that wrongly keeps or loses a tag shows up.
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};

struct Case {
  const char* markup;
  // The text, size and colour expected for each run, in order; empty markup gives no runs.
  std::vector<RichTextRun> runs;
};

TEST(RichText, TagsBecomeRunsAndAnythingElseStaysText) {
  const Case cases[] = {
      {"", {}},
      {"plain", {{"plain", 20, kBase}}},
      {"<size=43>combo </size>12", {{"combo ", 43, kBase}, {"12", 20, kBase}}},
      {"a<color=red>b</color>c", {{"a", 20, kBase}, {"b", 20, kRed}, {"c", 20, kBase}}},
      {"<color=#0000FF>x</color>", {{"x", 20, kBlue}}},
      {"<color=#ff000080>x</color>", {{"x", 20, Color32{255, 0, 0, 128}.ToColor()}}},
      {"<COLOR=Yellow>x</color>", {{"x", 20, kYellow}}},
      {"<size=10.5>x</size>", {{"x", 10.5f, kBase}}},
      // Nested and crossing: each closer ends the innermost open tag of its own kind.
      {"<size=30><color=red>a<color=blue>b</color>c</size>d</color>e",
       {{"a", 30, kRed}, {"b", 30, kBlue}, {"c", 30, kRed}, {"d", 20, kRed}, {"e", 20, kBase}}},
      {"<size=30>a<size=40>b</size>c</size>", {{"a", 30, kBase}, {"b", 40, kBase}, {"c", 30, kBase}}},
      // Unmatched closers are dropped; unclosed openers run to the end.
      {"a</size>b</color>c", {{"abc", 20, kBase}}},
      {"<color=red>open", {{"open", 20, kRed}}},
      // Unknown or malformed tags are literal text.
      {"<b>bold</b>", {{"<b>bold</b>", 20, kBase}}},
      {"<size=>x", {{"<size=>x", 20, kBase}}},
      {"<size=-3>x", {{"<size=-3>x", 20, kBase}}},
      {"<size=12px>x", {{"<size=12px>x", 20, kBase}}},
      {"<color=#12345>x", {{"<color=#12345>x", 20, kBase}}},
      {"<color=#GG0000>x", {{"<color=#GG0000>x", 20, kBase}}},
      {"<color=mauve>x</color>", {{"<color=mauve>x", 20, kBase}}},
      {"</bogus>", {{"</bogus>", 20, kBase}}},
      {"1 < 2", {{"1 < 2", 20, kBase}}},
      {"a<b<size=5>c", {{"a<b", 20, kBase}, {"c", 5, kBase}}},
      {"<<size=5>>x", {{"<", 20, kBase}, {">x", 5, kBase}}},
  };
  for (const Case& c : cases) {
    // Neighbouring text of equal style must come as one run, as in "abc" once its stray closers
    // are dropped. A refused opener such as mauve stays as text, which leaves its closer
    // unmatched, so that closer disappears.
    EXPECT_EQ(RichText::Parse(c.markup, 20.0f, kBase), c.runs) << c.markup;
  }
}

TEST(RichText, PlainTextJoinsTheRunsWithoutMarkup) {
  EXPECT_EQ(RichText::PlainText(RichText::Parse("<size=43>combo </size><color=red>12</color>", 20, kBase)), "combo 12");
  // Plain does not parse: the tag stays in the text and the base style applies.
  EXPECT_EQ(RichText::Plain("<size=4>", 20, kBase), (std::vector<RichTextRun>{{"<size=4>", 20, kBase}}));
}

}  // namespace
}  // namespace engine
