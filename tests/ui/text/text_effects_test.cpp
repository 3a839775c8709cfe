#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/game_clock.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/text/linked_text.h"
#include "ui/text/outline_plus.h"
#include "ui/text/simple_gradiate.h"
#include "ui/text/text_scroll_control.h"
#include "ui/text/text_size_fitter.h"

namespace qylvane {
namespace {

using engine::Rect;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;

// Texts on a canvas, measured by the fixed measurer: 10 units a character at font size 20.
struct TextWorld {
  engine::uitest::UiWorld ui;
  engine::Canvas* canvas = &ui.MakeCanvas("canvas");

  engine::Text& PlaceText(const char* content, Rect at, engine::GameObject* parent = nullptr) {
    auto& text =
        ui.Place(parent ? *parent : canvas->gameObject(), "text", at).gameObject().AddComponent<engine::Text>();
    text.SetFontSize(20);
    text.SetWrap(false);
    text.SetText(content);
    return text;
  }
};

TEST(OutlinePlus, WidthTwoMovesEveryCornerOfAGlyphTwoUnitsOutAndShiftsItsUvs) {
  TextWorld w;
  engine::Text& text = w.PlaceText("A", {0, 0, 200, 100});
  auto& outline = text.gameObject().AddComponent<OutlinePlus>();
  outline.Width = 2;
  outline.Color = engine::Color::Black();
  w.ui.Step();
  // The glyph quad is 10 x 25 at the top left: (0, 75) to (10, 100), uv 0..1.
  const engine::GlyphMesh generated = text.GenerateGlyphMesh();
  const engine::GlyphMesh mesh = text.BuildGlyphMesh();
  ASSERT_EQ(mesh.vertices.size(), 6u);
  struct Corner {
    Vector3 position;
    Vector2 uv;
  };
  // Stream order TL, TR, BR, BR, BL, TL; each corner 2 units out, uv out by 2/10 across, 2/25 up.
  const Corner expected[6] = {
      {{-2, 102, 0}, {-0.2f, 1.08f}}, {{12, 102, 0}, {1.2f, 1.08f}},  {{12, 73, 0}, {1.2f, -0.08f}},
      {{12, 73, 0}, {1.2f, -0.08f}},  {{-2, 73, 0}, {-0.2f, -0.08f}}, {{-2, 102, 0}, {-0.2f, 1.08f}},
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(mesh.vertices[i].position, expected[i].position) << i;
    EXPECT_NEAR(mesh.vertices[i].uv0.x, expected[i].uv.x, 1e-5f) << i;
    EXPECT_NEAR(mesh.vertices[i].uv0.y, expected[i].uv.y, 1e-5f) << i;
    EXPECT_EQ(mesh.vertices[i].uv1, (engine::Vector4{0, 0, 1, 1})) << i;
    EXPECT_EQ(mesh.vertices[i].color, generated.vertices[i].color);
  }
  ASSERT_NE(text.material(), nullptr);
  EXPECT_EQ(text.material()->shader, "UI/OutlinePlus");
  EXPECT_EQ(text.material()->properties.GetInt("_OutlineWidth"), 2);
  EXPECT_EQ(text.material()->properties.GetColor("_OutlineColor"), engine::Color::Black());
}

TEST(OutlinePlus, ACollapsedTriangleMovesWithoutADivisionByZero) {
  // All three corners on one point: no edge to measure texture steps along.
  UIVertex a{{5, 5, 0}, engine::Color::White(), {0.5f, 0.5f}, {}};
  UIVertex b = a;
  UIVertex c = a;
  OutlinePlus::ModifyTriangle(a, b, c, 3);
  for (const UIVertex* v : {&a, &b, &c}) {
    EXPECT_EQ(v->position, (Vector3{2, 2, 0}));
    EXPECT_EQ(v->uv0, (Vector2{0.5f, 0.5f}));
  }
}

TEST(SimpleGradiate, EqualColoursGivePlainImageElseATwoTexelSpriteCutByTheOffsets) {
  struct Case {
    const char* name;
    bool horizontal;
    engine::Color start, end;
    float startOffset, endOffset;
    bool sprite;
    Rect uv;
    int width, height;
  };
  const engine::Color red{1, 0, 0, 1};
  const engine::Color blue{0, 0, 1, 1};
  const Case cases[] = {
      {"equal", true, red, red, 0, 0, false, {}, 0, 0},
      {"horizontal blend", true, red, blue, 0, 0, true, {0.25f, 0, 0.5f, 1}, 2, 1},
      {"vertical, offsets", false, red, blue, 1, 1, true, {0, 0, 1, 1}, 1, 2},
  };
  for (const Case& c : cases) {
    TextWorld w;
    engine::Image& image = w.ui.PlaceImage(w.canvas->gameObject(), "bar", {0, 0, 100, 20}, engine::Color::Clear());
    auto& gradient = image.gameObject().AddComponent<SimpleGradiate>();
    gradient.isHorizontal = c.horizontal;
    gradient.startOffset = c.startOffset;
    gradient.endOffset = c.endOffset;
    gradient.startColor = c.start;
    gradient.endColor = c.end;
    w.ui.Step();
    ASSERT_EQ(image.sprite() != nullptr, c.sprite) << c.name;
    if (!c.sprite) {
      EXPECT_EQ(image.color(), c.start) << c.name;
      continue;
    }
    EXPECT_EQ(image.color(), engine::Color::White()) << c.name;
    EXPECT_EQ(image.sprite()->uvRect, c.uv) << c.name;
    EXPECT_EQ(image.sprite()->width, c.width);
    EXPECT_EQ(image.sprite()->height, c.height);
    // Texel 0 (left, or bottom: the last row) is the start colour.
    const std::vector<std::uint8_t>& px = image.sprite()->pixels;
    const std::size_t startAt = c.horizontal ? 0 : 4;
    EXPECT_EQ(px[startAt], 255) << c.name;
    EXPECT_EQ(px[startAt + 2], 0) << c.name;
  }
  // SetColor applies again at once.
  TextWorld w;
  engine::Image& image = w.ui.PlaceImage(w.canvas->gameObject(), "bar", {0, 0, 100, 20});
  auto& gradient = image.gameObject().AddComponent<SimpleGradiate>();
  w.ui.Step();
  ASSERT_NE(image.sprite(), nullptr);
  gradient.SetColor(blue, blue);
  EXPECT_EQ(image.sprite(), nullptr);
  EXPECT_EQ(image.color(), blue);
}

TEST(LinkedText, WritesToEveryLinkedTextAndAdoptsTheOnlyOneWhenBlank) {
  TextWorld w;
  engine::Text& a = w.PlaceText("first", {0, 0, 100, 30});
  engine::Text& b = w.PlaceText("", {0, 0, 100, 30});
  auto& linked = w.canvas->gameObject().AddComponent<LinkedText>();
  linked.texts = {&a};
  linked.text = "  ";
  linked.UpdateReferences();
  EXPECT_EQ(linked.Text(), "first");
  linked.richTexts = {&b};
  linked.SetText("both");
  EXPECT_EQ(a.text(), "both");
  EXPECT_EQ(b.text(), "both");
  // Two linked components: a blank text has no one source to adopt and is pushed as it is.
  linked.text = "";
  linked.UpdateReferences();
  EXPECT_EQ(a.text(), "");
}

TEST(TextSizeFitter, TakesThePreferredWidthUpToTheFirstWidth) {
  struct Case {
    const char* text;
    float expected;
  };
  for (const Case& c : {Case{"abc", 30}, Case{"abcdefghijklmnop", 120}, Case{"", 0}}) {
    TextWorld w;
    engine::Text& text = w.PlaceText(c.text, {0, 0, 120, 30});
    text.gameObject().AddComponent<TextSizeFitter>();
    w.ui.Step();
    EXPECT_EQ(text.rectTransform()->rect().width, c.expected) << c.text;
  }
}

// A marquee box 200 wide with a soft edge of 10 and a gap of 20, scrolling 100 units a second.
struct Marquee {
  TextWorld w;
  TextScrollControl* scroll = nullptr;
  engine::Text* text = nullptr;
  engine::Text* copy = nullptr;
  int ends = 0;
  int fits = 0;
  std::vector<Vector2> atRest;  // (text x, copy x) as each copy comes to rest

  explicit Marquee(engine::TextAnchor alignment = engine::TextAnchor::UpperLeft) {
    GameClock::Current().SetDeltaTime(0.1f);
    engine::RectTransform& box = w.ui.Place(w.canvas->gameObject(), "box", {0, 0, 200, 40});
    auto& mask = box.gameObject().AddComponent<engine::RectMask2D>();
    text = &w.PlaceText("", {0, 0, 600, 40}, &box.gameObject());
    text->SetAlignment(alignment);
    copy = &w.PlaceText("", {0, 0, 600, 40}, &box.gameObject());
    copy->rectTransform()->SetAnchors({0, 1}, {0, 1});
    copy->rectTransform()->SetPivot({0, 1});
    scroll = &box.gameObject().AddComponent<TextScrollControl>();
    scroll->gradiateSize = 10;
    scroll->gapSize = 20;
    scroll->scrollDelay = 0.5f;
    scroll->scrollSpeed = 100;
    scroll->scrollPauseTime = 1.0f;
    scroll->rectTransform = &box;
    scroll->rectMask = &mask;
    scroll->text = text;
    scroll->text2 = copy;
    scroll->OnTextScrollEnd = [this] {
      ++ends;
      atRest.push_back({X(*text), X(*copy)});
    };
    scroll->OnTextDontNeedScroll = [this] { ++fits; };
    w.ui.Step();
  }
  float X(const engine::Text& t) const { return t.rectTransform()->anchoredPosition().x; }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.ui.world.Step(0.1);
  }
};

TEST(TextScrollControl, AFittingTextDoesNotScrollAndSitsInTheMiddleWhenCentred) {
  struct Case {
    engine::TextAnchor alignment;
    float x;
  };
  // "short" is 50 wide: under 200 - 2 x 10.
  for (const Case& c : {Case{engine::TextAnchor::UpperLeft, 10}, Case{engine::TextAnchor::MiddleCenter, 75}}) {
    Marquee m(c.alignment);
    EXPECT_EQ(m.scroll->rectMask->softness().x, 20.0f);
    m.scroll->SetText("short");
    m.Steps(30);
    EXPECT_EQ(m.fits, 1);
    EXPECT_EQ(m.X(*m.text), c.x);
    EXPECT_FALSE(m.copy->gameObject().activeSelf());
  }
}

TEST(TextScrollControl, ALongTextScrollsBothCopiesAndRestsOneAfterTheOther) {
  Marquee m;
  m.scroll->SetText("a text far too long for\r\nthe box");  // 30 characters: T = 300
  EXPECT_EQ(m.text->text(), "a text far too long for the box");
  EXPECT_EQ(m.copy->text(), m.text->text());
  m.Steps(1);  // measured: the copy waits at the box's right edge
  EXPECT_TRUE(m.copy->gameObject().activeSelf());
  EXPECT_EQ(m.X(*m.copy), 200.0f);
  EXPECT_EQ(m.X(*m.text), 10.0f);
  m.Steps(6);  // past the delay: the copy is placed behind the text and both move
  const float textX = m.X(*m.text);
  EXPECT_LT(textX, 10.0f);
  EXPECT_NEAR(m.X(*m.copy) - textX, 310 + 20 + 10 - 10, 1e-3f);
  // The copy comes to rest at the soft edge after about 330 / 100 s.
  m.Steps(40);
  ASSERT_GE(m.ends, 1);
  // The copy rests at the soft edge with the text queued one length and a gap behind it; the next
  // rest is the text's.
  EXPECT_EQ(m.atRest[0], (Vector2{310 + 20 + 10, 10}));
  // The same text again does not restart the scroll (a restart hides the copy at once).
  const float before = m.X(*m.text);
  m.scroll->SetText("a text far too long for the box");
  EXPECT_TRUE(m.copy->gameObject().activeSelf());
  EXPECT_EQ(m.X(*m.text), before);
  const int ends = m.ends;
  m.Steps(60);
  ASSERT_GT(m.ends, ends);
  EXPECT_EQ(m.atRest[1], (Vector2{10, 310 + 20 + 10}));
}

TEST(TextScrollControl, DisablingCancelsTheRun) {
  Marquee m;
  m.scroll->SetText("a text far too long for the box");
  m.Steps(8);
  m.scroll->SetEnabled(false);
  const float textX = m.X(*m.text);
  const float copyX = m.X(*m.copy);
  m.Steps(50);
  EXPECT_EQ(m.X(*m.text), textX);
  EXPECT_EQ(m.X(*m.copy), copyX);
  EXPECT_EQ(m.ends, 0);
  // Disabled in the frame of a new text, before the scroll has measured it: it never starts.
  Marquee early;
  early.scroll->SetText("a text far too long for the box");
  early.scroll->SetEnabled(false);
  early.Steps(50);
  EXPECT_FALSE(early.copy->gameObject().activeSelf());
  EXPECT_EQ(early.X(*early.text), 10.0f);
  EXPECT_EQ(early.ends, 0);
  // Destroyed while a scroll runs: nothing moves or calls back afterwards.
  Marquee d;
  d.scroll->SetText("a text far too long for the box");
  d.Steps(8);
  engine::World::Current().Destroy(d.scroll->gameObject());
  d.Steps(50);
  EXPECT_EQ(d.ends, 0);
}

}  // namespace
}  // namespace qylvane
