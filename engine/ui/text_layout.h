// Rich-text runs broken into lines: where each piece of text sits and how large the whole is. A text
// measurer makes it; a text's preferred size and its drawing both read it, so they always agree.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct TextLayout {
  // Part of one run on one line.
  struct Piece {
    int run = 0;       // index into the runs that were laid out
    std::string text;  // valid UTF-8
    float x = 0.0f;    // from the line's left edge
    float width = 0.0f;
  };
  struct Line {
    std::vector<Piece> pieces;
    float y = 0.0f;  // from the text's top edge, growing downwards
    float width = 0.0f;
    float height = 0.0f;
  };

  std::vector<Line> lines;
  // The widest line and the sum of the line heights: the text's preferred size.
  float width = 0.0f;
  float height = 0.0f;
};

}  // namespace engine
