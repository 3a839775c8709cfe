#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/fixed_text_measurer.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// The text of each line.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> lines;
  for (const TextLayout::Line& line : layout.lines) {
    std::string joined;
    for (const TextLayout::Piece& piece : line.pieces) joined += piece.text;
    lines.push_back(joined);
  }
  return lines;
}

// At size 8 the fixed measurer advances 4 per code point and lines are 10 tall.
TEST(FixedTextMeasurer, WidthCountsCodePointsAndHeightCountsLines) {
  FixedTextMeasurer measurer;
  EXPECT_EQ(measurer.RunWidth("abc", 8.0f), 12.0f);
  EXPECT_EQ(measurer.RunWidth("漢字", 8.0f), 8.0f);
  EXPECT_EQ(measurer.LineHeight(8.0f), 10.0f);
  struct Case {
    const char* text;
    Vector2 size;
  };
  const Case cases[] = {
      {"", {0, 0}},        {"abc", {12, 10}}, {"abc\nde", {12, 20}},
      {"ab\n", {8, 20}},  // a trailing line feed opens an empty line
      {"a\n\nb", {4, 30}}, {"  ", {8, 10}},   {"a\r\nb", {4, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(measurer.PreferredSize(c.text, 8.0f), c.size) << c.text;
}

TEST(FixedTextMeasurer, WrappingBreaksAtSpacesThenInsideOverlongWordsAndCjkAnywhere) {
  FixedTextMeasurer measurer;
  struct Case {
    const char* text;
    float wrap;
    Vector2 size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aa bb cc", 0.0f, {32, 10}, {"aa bb cc"}},
      {"aa bb cc", 20.0f, {20, 20}, {"aa bb", "cc"}},  // the space at the break takes no room
      {"aa bb cc", 19.0f, {8, 30}, {"aa", "bb", "cc"}},
      {"abcdefgh", 12.0f, {12, 30}, {"abc", "def", "gh"}},
      {"x abcdefgh", 12.0f, {12, 40}, {"x", "abc", "def", "gh"}},
      {"漢字漢字", 8.0f, {8, 20}, {"漢字", "漢字"}},
      {"ab\ncd ef", 8.0f, {8, 30}, {"ab", "cd", "ef"}},
  };
  for (const Case& c : cases) {
    const TextLayout layout = measurer.Layout(RichText::Plain(c.text, 8.0f, Color::White()), c.wrap);
    EXPECT_EQ((Vector2{layout.width, layout.height}), c.size) << c.text << " @" << c.wrap;
    EXPECT_EQ(Lines(layout), c.lines) << c.text << " @" << c.wrap;
  }
}

// Closing punctuation never begins a line and opening punctuation never ends one: each goes to the
// next line with the character it belongs to.
TEST(FixedTextMeasurer, CjkPunctuationStaysWithTheCharacterItBelongsTo) {
  FixedTextMeasurer measurer;
  struct Case {
    const char* text;
    float wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"漢字漢。", 12.0f, {"漢字", "漢。"}},
      {"漢字、漢字。", 8.0f, {"漢", "字、", "漢", "字。"}},
      {"漢字漢」。", 16.0f, {"漢字", "漢」。"}},  // a run of closing marks stays together
      {"漢「字漢", 8.0f, {"漢", "「字", "漢"}},
      {"漢字「「字", 12.0f, {"漢字", "「「字"}},
      {"好好”", 8.0f, {"好", "好”"}},  // a closing quote outside the CJK block
      {"ab「cd", 12.0f, {"ab", "「cd"}},
      {"ab cd。", 20.0f, {"ab", "cd。"}},
      {"漢字 。", 8.0f, {"漢字", "。"}},  // a blank between them frees the mark
      {"漢字漢字", 8.0f, {"漢字", "漢字"}},
  };
  for (const Case& c : cases) {
    const TextLayout layout = measurer.Layout(RichText::Plain(c.text, 8.0f, Color::White()), c.wrap);
    EXPECT_EQ(Lines(layout), c.lines) << c.text << " @" << c.wrap;
  }
}

TEST(FixedTextMeasurer, RunsOfDifferentSizesShareLinesAndAWordAcrossRunsStaysWhole) {
  FixedTextMeasurer measurer;
  const std::vector<RichTextRun> runs = RichText::Parse("<size=16>ab</size>cd ef", 8.0f, Color::White());
  const TextLayout oneLine = measurer.Layout(runs);
  ASSERT_EQ(oneLine.lines.size(), 1u);
  EXPECT_EQ(oneLine.width, 36.0f);   // 2 x 8 + 5 x 4
  EXPECT_EQ(oneLine.height, 20.0f);  // the tall run sets the line
  ASSERT_EQ(oneLine.lines[0].pieces.size(), 2u);
  EXPECT_EQ(oneLine.lines[0].pieces[1].x, 16.0f);

  // 'abcd' is one word: it moves as a whole rather than breaking at the run boundary.
  const TextLayout wrapped = measurer.Layout(RichText::Parse("x <size=16>ab</size>cd", 8.0f, Color::White()), 30.0f);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_EQ(wrapped.lines[0].height, 10.0f);
  EXPECT_EQ(wrapped.lines[1].y, 10.0f);
  EXPECT_EQ(wrapped.lines[1].width, 24.0f);
  EXPECT_EQ(wrapped.height, 30.0f);
}

TEST(Utf8, BrokenSequencesDecodeAsOneReplacementPerBadByte) {
  struct Case {
    std::string bytes;
    std::u32string decoded;
  };
  const Case cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xE6\xBC\xA2", U"\u6F22"},
      {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
      {"\x80z", U"\uFFFDz"},                              // stray continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE6\xBC", U"\uFFFD\uFFFD"},                      // cut off
      {std::string("\0x", 2), std::u32string(U"\0x", 2)},
  };
  for (const Case& c : cases) {
    std::u32string decoded;
    for (std::size_t pos = 0; pos < c.bytes.size();) decoded += Utf8::Next(c.bytes, pos);
    EXPECT_EQ(decoded, c.decoded);
  }
  EXPECT_EQ(Utf8::Sanitize("a\xFF"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf8::CountCodePoints("\xE6\xBC\xA2\xFF"), 2u);
}

}  // namespace
}  // namespace engine
