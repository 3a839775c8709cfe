#include "engine/render/image_decoding.h"

#include "engine/core/runtime.h"

namespace engine {

ImageDecoding& ImageDecoding::Current() { return Runtime::Current().Get<ImageDecoding>(); }

std::variant<Sprite, std::string> ImageDecoding::DecodePng(std::string name, std::span<const unsigned char> bytes) const {
  if (bytes.empty()) return "Sprite `" + name + "` is empty";
  if (!decoder_) return "Sprite `" + name + "` cannot be decoded: no image decoder is installed";
  return decoder_(std::move(name), bytes);
}

}  // namespace engine
