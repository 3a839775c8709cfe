// A decoded image as the asset system hands it to the game: its name, size and RGBA pixels (row by row,
// top row first, 4 bytes a pixel). A renderer makes its texture from these pixels when it first draws it,
// and again when the version moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Sprite {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  float pixelsPerUnit = 100.0f;
  // The part of the pixels the sprite shows (0..1, v up): a sprite cut from a larger texture.
  Rect uvRect{0, 0, 1, 1};
  // Sampled with bilinear filtering and clamped edges, so that a tiny texture (a two-texel gradient)
  // blends between its texels when stretched.
  bool smooth = false;
  // Raised by whoever rewrites the pixels (or the size) after the sprite was first drawn, as a video
  // does for each frame, so that a renderer makes its texture anew.
  std::uint64_t version = 0;
};

}  // namespace engine
