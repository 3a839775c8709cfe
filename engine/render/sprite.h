// A decoded image as the asset system hands it to the game: its name, size and RGBA pixels (row by row,
// top row first, 4 bytes a pixel). A renderer makes its texture from these pixels when it first draws it,
// and again when the version moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Sprite {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  float pixelsPerUnit = 100.0f;
  // Raised by whoever rewrites the pixels (or the size) after the sprite was first drawn, as a video
  // does for each frame, so that a renderer makes its texture anew.
  std::uint64_t version = 0;
};

}  // namespace engine
