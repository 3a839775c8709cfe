// Decodes encoded images (PNG) into sprites for the asset loaders. The engine knows no image format of
// its own: the platform backend installs its decoder at start-up. Without one, decoding fails with an
// error that says so. A runtime service: `ImageDecoding::Current()`.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/core/result.h"
#include "engine/render/sprite.h"

namespace engine {

class ImageDecoding {
 public:
  using Decoder = std::function<Result<Sprite>(std::string name, std::span<const unsigned char> bytes)>;

  static ImageDecoding& Current();

  void Install(Decoder decoder) { decoder_ = std::move(decoder); }
  Result<Sprite> DecodePng(std::string name, std::span<const unsigned char> bytes) const;

 private:
  Decoder decoder_;
};

}  // namespace engine
