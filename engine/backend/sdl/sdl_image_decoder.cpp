/*
 * Decodes PNG bytes from memory into a sprite of tightly packed RGBA rows, and registers that
 * function as the current image decoder. Each SDL surface is freed as soon as its successor exists
 * or has failed.
 */
#include "engine/backend/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace engine {

Result<Sprite> DecodePngWithSdl(std::string name, std::span<const unsigned char> bytes) {
  if (bytes.empty()) return Error("Sprite `" + name + "` is empty");
  // SDL_RWFromConstMem takes the size as an int, so a larger buffer would not survive the cast.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Error("Sprite `" + name + "` is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Error("Sprite `" + name + "` could not be read: " + SDL_GetError());
  // The 1 makes SDL_image close rw, on failure too, so it must not be closed again here.
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "PNG");
  if (!decoded) return Error("Sprite `" + name + "` is not a readable PNG: " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return Error("Sprite `" + name + "` could not be converted to RGBA: " + SDL_GetError());

  Sprite sprite;
  sprite.name = std::move(name);
  sprite.width = rgba->w;
  sprite.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  sprite.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const unsigned char*>(rgba->pixels);
  // Rows are copied one at a time because the surface's pitch may include padding beyond width
  // times 4.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(sprite.pixels.data() + rowBytes * static_cast<size_t>(y),
                src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return sprite;
}

void InstallSdlImageDecoder() { ImageDecoding::Current().Install(DecodePngWithSdl); }

}  // namespace engine
