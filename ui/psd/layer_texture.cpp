/*
 * Turns a bottom-first texture into a top-first sprite by flipping its rows in place, so only the
 * copying overload duplicates the pixels.
 */
#include "ui/psd/layer_texture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qylvane {

std::shared_ptr<engine::Sprite> LayerTexture::MakeSprite(std::string name) const& {
  return LayerTexture(*this).MakeSprite(std::move(name));
}

std::shared_ptr<engine::Sprite> LayerTexture::MakeSprite(std::string name) && {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  sprite->width = width;
  sprite->height = height;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  sprite->pixels = std::move(pixels);
  // A buffer of the wrong length is zero-filled or cut first, so the row swaps below stay inside
  // it.
  sprite->pixels.resize(rowBytes * static_cast<size_t>(height));
  // Rows swapped in place: bottom first to top first.
  for (size_t top = 0, bottom = static_cast<size_t>(height); top + 1 < bottom; ++top, --bottom) {
    // With 5 rows this swaps 0 with 4 and 1 with 3, and row 2 stays.
    std::swap_ranges(sprite->pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                     sprite->pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                     sprite->pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * (bottom - 1)));
  }
  if (format == Format::Rgb24) {
    for (size_t i = 3; i < sprite->pixels.size(); i += 4) sprite->pixels[i] = 255;
  }
  return sprite;
}

}  // namespace qylvane
