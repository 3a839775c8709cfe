/*
 * Turns the component's string into styled runs, lays them out through the measurer and builds one
 * quad for each visible character. Runs and Layout are worked out afresh on every call, so there
 * is no stored result to go stale, but repeated calls repeat the parsing and measuring.
 * BuildGlyphMesh applies the object's mesh effects to what GenerateGlyphMesh made.
 */
#include "engine/ui/text.h"

#include "engine/core/runtime.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer_service.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
TextMeasurer& Measurer() { return Runtime::Current().Get<TextMeasurerService>().measurer(); }
}  // namespace

std::vector<RichTextRun> Text::Runs() const {
  const auto size = static_cast<float>(fontSize_);
  return supportRichText_ ? RichText::Parse(text_, size, color()) : RichText::Plain(text_, size, color());
}

TextLayout Text::Layout() const {
  float wrapWidth = 0.0f;
  if (wrap_)
    if (const RectTransform* rect = rectTransform()) wrapWidth = rect->rect().width;
  // A collapsed rectangle would wrap after every character; it lays out on one line instead.
  return Measurer().Layout(Runs(), wrapWidth > 0.0f ? wrapWidth : 0.0f);
}

// Passes no wrap width, so this is the width of the unwrapped text even when wrapping is on.
float Text::preferredWidth() const { return Measurer().Layout(Runs()).width; }

float Text::preferredHeight() const { return Layout().height; }

GlyphMesh Text::GenerateGlyphMesh() const {
  GlyphMesh mesh;
  const RectTransform* rect = rectTransform();
  if (!rect || text_.empty()) return mesh;
  TextMeasurer& measurer = Measurer();
  const std::vector<RichTextRun> runs = Runs();
  const TextLayout layout = Layout();
  const Rect r = rect->rect();
  // Relies on TextAnchor listing left, centre and right for upper, then middle, then lower: 5
  // gives column 1 and row 0.5, the middle right.
  const int anchor = static_cast<int>(alignment_);
  const float column = static_cast<float>(anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float row = static_cast<float>(anchor / 3) * 0.5f;     // 0 upper, 0.5 middle, 1 lower
  const float top = r.yMax() - (r.height - layout.height) * row;
  std::string one;
  for (const TextLayout::Line& line : layout.lines) {
    const float left = r.xMin() + (r.width - line.width) * column;
    const float bottom = top - line.y - line.height;
    for (const TextLayout::Piece& piece : line.pieces) {
      if (piece.run < 0 || piece.run >= static_cast<int>(runs.size())) continue;
      const RichTextRun& run = runs[piece.run];
      // The quad takes its own run's height above the line's bottom edge, so in a mixed line the
      // smaller runs stand on that edge.
      const float height = measurer.LineHeight(run.size);
      float x = left + piece.x;
      // Utf8::Next moves pos past the character it reads, so the loop has no step of its own.
      for (std::size_t pos = 0; pos < piece.text.size();) {
        const char32_t cp = Utf8::Next(piece.text, pos);
        if (cp == U'\n' || cp == U'\r') continue;
        one.clear();
        Utf8::Append(one, cp);
        const float advance = measurer.RunWidth(one, run.size);
        // Blanks move x on but add no quad.
        if (cp != U' ' && cp != U'\t') {
          const Vector3 tl{x, bottom + height, 0};
          const Vector3 tr{x + advance, bottom + height, 0};
          const Vector3 br{x + advance, bottom, 0};
          const Vector3 bl{x, bottom, 0};
          const UIVertex corners[4] = {{tl, run.color, {0, 1}, {}},
                                       {tr, run.color, {1, 1}, {}},
                                       {br, run.color, {1, 0}, {}},
                                       {bl, run.color, {0, 0}, {}}};
          // Two triangles, so each entry in glyphs goes with six vertices in a row.
          for (int corner : {0, 1, 2, 2, 3, 0}) mesh.vertices.push_back(corners[corner]);
          mesh.glyphs.push_back({cp, run.size});
        }
        x += advance;
      }
    }
  }
  return mesh;
}

GlyphMesh Text::BuildGlyphMesh() const {
  GlyphMesh mesh = GenerateGlyphMesh();
  MeshEffect::ApplyAll(gameObject(), mesh.vertices);
  return mesh;
}

}  // namespace engine
