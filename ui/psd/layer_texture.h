// A layer's pixels made into a texture for the preview tool: 24-bit RGB for a layer of three planes,
// 32-bit with transparency otherwise, rows bottom first as textures keep them. The sprite an image shows
// is made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace qylvane {

struct LayerTexture {
  enum class Format { Rgb24, Argb32 };

  Format format = Format::Argb32;
  int width = 0;
  int height = 0;
  // Red, green, blue, alpha for each pixel, bottom row first. An Rgb24 texture stores no transparency:
  // its alpha bytes are what was written and are not shown.
  std::vector<uint8_t> pixels;

  // The sprite covering the whole texture (rows top first, as sprites keep them; opaque for Rgb24).
  std::shared_ptr<engine::Sprite> MakeSprite(std::string name) const&;
  // The same, taking the pixels over rather than copying them.
  std::shared_ptr<engine::Sprite> MakeSprite(std::string name) &&;
};

}  // namespace qylvane
