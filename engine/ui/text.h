// A graphic showing a text in its rectangle: font size, alignment, the graphic's colour, and (unless
// switched off) rich-text tags `<size=N>` and `<color=...>`. Lines wrap at the rectangle's width
// unless wrapping is off. The preferred size comes from the runtime's text measurer, so layout code
// and drawing agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/glyph_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  // Copies into the text's own storage, which a text changed every frame (a combo count) reuses.
  void SetText(std::string_view text) { text_.assign(text); }
  int fontSize() const { return fontSize_; }
  // At least 1.
  void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  bool supportRichText() const { return supportRichText_; }
  void SetSupportRichText(bool value) { supportRichText_ = value; }
  bool wrap() const { return wrap_; }
  void SetWrap(bool value) { wrap_ = value; }

  // The text as runs of one size and colour (the graphic's colour is the base colour).
  std::vector<RichTextRun> Runs() const;
  // The runs broken into lines at the rectangle's width (when wrapping).
  TextLayout Layout() const;
  // The width of the widest line, unwrapped.
  float preferredWidth() const;
  // The height of the lines as wrapped at the rectangle's width.
  float preferredHeight() const;

  // The glyph quads of the laid-out text in the rectangle's space, placed by the alignment, each glyph
  // one advance wide and one line high, sitting on its line's bottom.
  GlyphMesh GenerateGlyphMesh() const;
  // The generated mesh after the object's mesh effects: what a renderer draws.
  GlyphMesh BuildGlyphMesh() const;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool supportRichText_ = true;
  bool wrap_ = true;
};

}  // namespace engine
