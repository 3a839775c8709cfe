#include "ui/psd/layer_texture.h"

#include <algorithm>
#include <cstddef>

namespace qylvane {

std::shared_ptr<engine::Sprite> LayerTexture::MakeSprite(std::string name) const {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  sprite->width = width;
  sprite->height = height;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  sprite->pixels.resize(rowBytes * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(row));
    std::copy_n(from, rowBytes, sprite->pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * (height - 1 - row)));
  }
  if (format == Format::Rgb24) {
    for (size_t i = 3; i < sprite->pixels.size(); i += 4) sprite->pixels[i] = 255;
  }
  return sprite;
}

}  // namespace qylvane
