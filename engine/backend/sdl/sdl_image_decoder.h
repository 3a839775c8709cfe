// PNG decoding with SDL_image, converted to the sprite's RGBA rows. The error text names the sprite
// when the bytes are not a readable PNG.
#pragma once

#include <span>
#include <string>

#include "engine/core/result.h"
#include "engine/render/image_decoding.h"
#include "engine/render/sprite.h"

namespace engine {

Result<Sprite> DecodePngWithSdl(std::string name, std::span<const unsigned char> bytes);
// Makes DecodePngWithSdl the current runtime's image decoder.
void InstallSdlImageDecoder();

}  // namespace engine
