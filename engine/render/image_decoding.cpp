/*
 * Passes encoded bytes on to the installed decoder, after turning empty input or an absent decoder
 * into an error that names the sprite.
 */
#include "engine/render/image_decoding.h"

#include "engine/core/runtime.h"

namespace engine {

ImageDecoding& ImageDecoding::Current() { return Runtime::Current().Get<ImageDecoding>(); }

Result<Sprite> ImageDecoding::DecodePng(std::string name, std::span<const unsigned char> bytes) const {
  if (bytes.empty()) return Error("Sprite `" + name + "` is empty");
  // Calling an empty std::function would throw.
  if (!decoder_) return Error("Sprite `" + name + "` cannot be decoded: no image decoder is installed");
  return decoder_(std::move(name), bytes);
}

}  // namespace engine
