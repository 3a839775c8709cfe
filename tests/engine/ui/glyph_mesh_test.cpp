/*
 * Checks the vertices a Text makes from its string and how mesh effects alter them. TextWorld puts
 * a Text with a fixed font size on a test canvas; the tests then take the plain mesh from
 * GenerateGlyphMesh or the mesh after effects from BuildGlyphMesh. Shift is a small effect whose
 * steps and shared log show which effects ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/mesh_effect.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// Moves every vertex by a fixed step and records the order it ran in.
class Shift : public MeshEffect {
 public:
  void ModifyMesh(std::vector<UIVertex>& stream) override {
    for (UIVertex& v : stream) v.position.x += step;
    if (log) log->push_back(step);
  }
  float step = 0;
  std::vector<float>* log = nullptr;
};

struct TextWorld {
  uitest::UiWorld ui;
  Text* text = nullptr;
  TextWorld(const char* content, Rect at = {0, 0, 400, 100}) {
    Canvas& canvas = ui.MakeCanvas("canvas");
    text = &ui.Place(canvas.gameObject(), "text", at).gameObject().AddComponent<Text>();
    text->SetFontSize(20);  // 10 units a character, lines 25 high (the fixed measurer)
    text->SetText(content);
  }
};

TEST(GlyphMesh, OneQuadPerVisibleCharacterInCornerOrder) {
  struct Case {
    const char* text;
    // The characters that must get a quad, in order; blanks, tabs, line breaks and markup are left
    // out.
    std::u32string glyphs;
  };
  const Case cases[] = {
      {"ab c", U"abc"},
      {"a\nb", U"ab"},
      {"<color=red>x</color> <size=30>y</size>", U"xy"},
      {"\t\t", U""},
      {"\xe4\xbd\xa0\xe3\x80\x82", U"\u4f60\u3002"},
  };
  for (const Case& c : cases) {
    TextWorld w(c.text);
    const GlyphMesh mesh = w.text->GenerateGlyphMesh();
    ASSERT_EQ(mesh.vertices.size(), c.glyphs.size() * 6) << c.text;
    std::u32string shown;
    for (const GlyphMesh::Glyph& g : mesh.glyphs) shown += g.codePoint;
    EXPECT_EQ(shown, c.glyphs) << c.text;
  }
  // "ab c" on the first line at the top left: the third glyph starts after a blank's advance.
  TextWorld w("ab c");
  const GlyphMesh mesh = w.text->GenerateGlyphMesh();
  // A glyph takes six vertices, two triangles sharing the diagonal from top-left to bottom-right,
  // so corners 3 and 5 repeat 2 and 0.
  const auto corner = [&](int glyph, int k) { return mesh.vertices[glyph * 6 + k].position; };
  EXPECT_EQ(corner(0, 0), (Vector3{0, 100, 0}));  // top-left
  EXPECT_EQ(corner(0, 1), (Vector3{10, 100, 0}));
  EXPECT_EQ(corner(0, 2), (Vector3{10, 75, 0}));  // bottom-right
  EXPECT_EQ(corner(0, 3), corner(0, 2));
  EXPECT_EQ(corner(0, 4), (Vector3{0, 75, 0}));  // bottom-left
  EXPECT_EQ(corner(0, 5), corner(0, 0));
  // The c is the fourth character, so it starts at 3 * 10 = 30 although it is glyph 2 of the mesh.
  EXPECT_EQ(corner(2, 0).x, 30.0f);
  EXPECT_EQ(mesh.vertices[0].uv0, (Vector2{0, 1}));
  EXPECT_EQ(mesh.vertices[2].uv0, (Vector2{1, 0}));
}

TEST(GlyphMesh, EnabledEffectsRunInOrderAndDisabledOnesAreSkipped) {
  TextWorld w("a");
  std::vector<float> log;
  auto& first = w.text->gameObject().AddComponent<Shift>();
  first.step = 1;
  first.log = &log;
  auto& off = w.text->gameObject().AddComponent<Shift>();
  off.step = 100;
  off.log = &log;
  off.SetEnabled(false);
  auto& second = w.text->gameObject().AddComponent<Shift>();
  second.step = 2;
  second.log = &log;
  w.ui.Step();
  EXPECT_TRUE(MeshEffect::AnyOn(w.text->gameObject()));
  const GlyphMesh mesh = w.text->BuildGlyphMesh();
  // The log is not cleared after the Step above, so exactly {1, 2} also requires that the Step ran
  // no effect.
  EXPECT_EQ(log, (std::vector<float>{1, 2}));
  EXPECT_EQ(mesh.vertices[0].position.x, 3.0f);
  // The steps gave 0 + 1 + 2 = 3 above; the plain mesh must still start at 0.
  EXPECT_EQ(w.text->GenerateGlyphMesh().vertices[0].position.x, 0.0f);
}

}  // namespace
}  // namespace engine
