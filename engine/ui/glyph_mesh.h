// A text's generated glyph geometry: one quad per visible character (blanks, tabs and line feeds make
// none) as a triangle stream of six vertices in the corner order top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left (corners 0, 1, 2, 2, 3, 0). Mesh effects may rewrite the
// vertices; the glyph list says which character and style each quad shows, for the renderer.
#pragma once

#include <vector>

#include "engine/ui/ui_vertex.h"

namespace engine {

struct GlyphMesh {
  struct Glyph {
    char32_t codePoint = 0;
    float fontSize = 0.0f;
  };

  static constexpr int kVerticesPerGlyph = 6;

  std::vector<UIVertex> vertices;
  std::vector<Glyph> glyphs;  // glyphs[i] is the quad at vertices[6 i .. 6 i + 5]
};

}  // namespace engine
