// Measures texts for UI layout: the preferred width and height of a text at a font size, with its line
// feeds and, optionally, wrapped at a width. Implementations say how wide a run of text is and how
// tall a line is; the line breaking is shared.
#pragma once

#include <span>
#include <string_view>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // Width of text set on one line at fontSize (line feeds take no room).
  virtual float RunWidth(std::string_view text, float fontSize) = 0;
  // Distance between the tops of two lines at fontSize.
  virtual float LineHeight(float fontSize) = 0;

  // Lines break at every line feed and, with wrapWidth > 0, before a word that would pass wrapWidth
  // (the spaces at such a break take no room). Words break at spaces; each CJK character is a word of
  // its own, except that closing punctuation stays with the character before it and opening
  // punctuation with the one after it (LineBreaks); a word wider than wrapWidth alone is broken between
  // characters. A line is as tall as its tallest run. An empty text has no lines and measures 0 by 0.
  TextLayout Layout(std::span<const RichTextRun> runs, float wrapWidth = 0.0f);
  Vector2 PreferredSize(std::span<const RichTextRun> runs, float wrapWidth = 0.0f);
  Vector2 PreferredSize(std::string_view text, float fontSize, float wrapWidth = 0.0f);
};

}  // namespace engine
