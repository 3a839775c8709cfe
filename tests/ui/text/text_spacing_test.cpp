#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/text/text_spacing.h"
#include "ui/text/text_spacing_height_matcher.h"

namespace qylvane {
namespace {

using engine::Rect;

// A text typeset by the effect; the fixed measurer makes each glyph 10 x 25 at font size 20, and the
// automatic space 20 / 4 = 5 wide.
struct Typeset {
  engine::uitest::UiWorld ui;
  engine::Text* text = nullptr;
  TextSpacing* spacing = nullptr;
  engine::GlyphMesh mesh;

  Typeset(const char* content, float width) {
    engine::Canvas& canvas = ui.MakeCanvas("canvas");
    text = &ui.Place(canvas.gameObject(), "text", Rect{0, 0, width, 100}).gameObject().AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetWrap(false);
    text->SetText(content);
    spacing = &text->gameObject().AddComponent<TextSpacing>();
    ui.Step();
    mesh = text->BuildGlyphMesh();
  }
  // The top-left corner of glyph i.
  float Left(int i) const { return mesh.vertices[i * 6].position.x; }
  float Right(int i) const { return mesh.vertices[i * 6 + 1].position.x; }
  float Top(int i) const { return mesh.vertices[i * 6].position.y; }
};

TEST(TextSpacing, LatinBeforeCjkGetsOneAutomaticSpaceWithOrWithoutABlank) {
  for (const char* text : {"ab \xe4\xbd\xa0", "ab\xe4\xbd\xa0"}) {
    Typeset t(text, 500);
    ASSERT_EQ(t.mesh.glyphs.size(), 3u) << text;
    EXPECT_EQ(t.Left(0), 0.0f) << text;
    EXPECT_EQ(t.Left(1), 10.0f) << text;
    EXPECT_EQ(t.Left(2), 25.0f) << text;  // "ab" (20) + one space (5)
  }
}

TEST(TextSpacing, AnIdeographStaysOnTheLineOfTheFullStopAfterIt) {
  // Each ideograph is a word of its own, but the last one and U+3002 are one unbreakable pair.
  Typeset t("\xe4\xb8\x80\xe4\xba\x8c\xe4\xbd\xa0\xe3\x80\x82", 35);
  ASSERT_EQ(t.mesh.glyphs.size(), 4u);
  EXPECT_EQ(t.Top(0), 100.0f);
  EXPECT_EQ(t.Top(1), 100.0f);
  EXPECT_EQ(t.Top(2), 80.0f);  // wrapped: one font size down
  EXPECT_EQ(t.Top(3), 80.0f);
  EXPECT_EQ(t.Left(2), 0.0f);
  EXPECT_EQ(t.Left(3), 10.0f);
  // The first line is justified: its last glyph ends at the line's right edge.
  EXPECT_EQ(t.Left(0), 0.0f);
  EXPECT_EQ(t.Right(1), 35.0f);
}

TEST(TextSpacing, AWrappedLineIsJustifiedWithEqualGapsEdgeToEdge) {
  Typeset t("aa bb cc ddd", 100);
  ASSERT_EQ(t.mesh.glyphs.size(), 9u);
  // aa, bb, cc on the first line from 0 to 100; ddd alone on the second.
  EXPECT_EQ(t.Left(0), 0.0f);
  EXPECT_EQ(t.Right(5), 100.0f);
  const float gap1 = t.Left(2) - t.Right(1);
  const float gap2 = t.Left(4) - t.Right(3);
  EXPECT_FLOAT_EQ(gap1, gap2);
  EXPECT_FLOAT_EQ(gap1, 20.0f);  // (100 - 60) / 2 between the words
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Top(i), 100.0f) << i;
  EXPECT_EQ(t.Left(6), 0.0f);
  EXPECT_EQ(t.Top(6), 80.0f);
  // Inside a word the glyphs keep their own advance.
  EXPECT_EQ(t.Left(7) - t.Left(6), 10.0f);
}

TEST(TextSpacing, ALineFeedEndsALineUnjustifiedAndOnlyWrappedLinesMoveDown) {
  struct Case {
    const char* text;
    float width;
    std::vector<float> tops;
    std::vector<float> lefts;
  };
  const Case cases[] = {
      // The generator already put "bb" a line (25) lower; nothing wrapped, so it stays.
      {"aa\nbb", 1000, {100, 100, 75, 75}, {0, 10, 0, 10}},
      // "bb" wraps (20 down); "cc" after the line feed moves down by that one wrapped line only.
      {"aa bb\ncc", 30, {100, 100, 80, 80, 55, 55}, {0, 10, 0, 10, 0, 10}},
  };
  for (const Case& c : cases) {
    Typeset t(c.text, c.width);
    ASSERT_EQ(t.mesh.glyphs.size(), c.tops.size()) << c.text;
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      EXPECT_EQ(t.Top(static_cast<int>(i)), c.tops[i]) << c.text << " glyph " << i;
      EXPECT_EQ(t.Left(static_cast<int>(i)), c.lefts[i]) << c.text << " glyph " << i;
    }
  }
}

TEST(TextSpacing, RichTextTagPairsAreStripped) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"<size=30>one</size> two", "one two"},
      {"<b>x</b>", "x"},
      {"<i>a</i><b>b</b><color=#ff0000>c</color>", "abc"},
      {"</b>back<b>", "back"},  // the later tag goes first, the earlier stays placed right
      {"<b>open only", "<b>open only"},
      {"<size=12>a</size><size=14>b</size>", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextSpacing::RemoveRichTextTags(c.in), c.out) << c.in;
  // Typeset as the two bare words, in the glyph widths of their sizes (15 at size 30).
  Typeset t("<size=30>ab</size> cd", 500);
  ASSERT_EQ(t.mesh.glyphs.size(), 4u);
  EXPECT_EQ(t.Left(1), 15.0f);
  EXPECT_EQ(t.Left(2), 35.0f);  // 30 + the space
  EXPECT_EQ(t.Left(3), 45.0f);
}

TEST(TextSpacing, EmojiTabsAndPunctuationTypesetWithinTheMesh) {
  // Emoji (outside the basic plane), CJK punctuation at the end and both kinds of quotes, tabs,
  // carriage returns and markup the text shows as typed: each writes only its own glyph.
  const char* texts[] = {
      "Hi \xf0\x9f\x98\x80\xe4\xbd\xa0\xe5\xa5\xbd\xe3\x80\x82\xe3\x80\x8c\xe4\xb8\x96\xe7\x95\x8c\xe3\x80\x8d",
      "\xe3\x80\x8c\tend\r\n\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xe3\x80\x82",
      "<b>bold</b> <i>x",
      "\xe4\xbd\xa0\xe3\x80\x8c",
  };
  for (const char* text : texts) {
    for (float width : {15.0f, 60.0f, 1000.0f}) {
      Typeset t(text, width);
      EXPECT_EQ(t.mesh.vertices.size(), t.mesh.glyphs.size() * 6) << text;
      EXPECT_GT(t.spacing->PrefferedHeight, 0.0f) << text;
    }
  }
}

TEST(TextSpacingHeightMatcher, FollowsThePreferredHeightPlusItsOffset) {
  Typeset empty("", 100);
  EXPECT_EQ(empty.spacing->PrefferedHeight, 0.0f);
  auto& matcher = empty.text->gameObject().AddComponent<TextSpacingHeightMatcher>();
  matcher.textSpacing = empty.spacing;
  matcher.heightOffset = 10;
  empty.ui.Step();
  EXPECT_EQ(empty.text->rectTransform()->sizeDelta().y, 10.0f);

  Typeset two("aa bb", 30);  // two lines: tops 100 and 80, bottoms 75 and 55
  EXPECT_EQ(two.spacing->PrefferedHeight, 45.0f);
}

}  // namespace
}  // namespace qylvane
