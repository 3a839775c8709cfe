/*
 * Copies the renderer's current target into a new sprite, sizing the buffer from the viewport and
 * scale before reading the pixels back.
 */
#include "engine/backend/sdl/sdl_screen_reader.h"

#include <cmath>
#include <string>

namespace engine {

Result<std::shared_ptr<Sprite>> SdlScreenReader::Read() {
  if (!renderer_) return Error("No renderer to read");
  // The drawn area: the viewport (letterboxed under a logical size), in the target's own pixels.
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  // The viewport is in logical units, so a width of 320 at scale 2.5 is 800 real pixels.
  const int width = static_cast<int>(std::floor(static_cast<float>(viewport.w) * scaleX));
  const int height = static_cast<int>(std::floor(static_cast<float>(viewport.h) * scaleY));
  if (width <= 0 || height <= 0) return Error("The render target is empty");
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "ScreenCapture";
  sprite->width = width;
  sprite->height = height;
  sprite->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows are packed at width times 4 bytes, matching the buffer allocated above.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, sprite->pixels.data(), width * 4) != 0)
    return Error(std::string("The screen could not be read: ") + SDL_GetError());
  // Alpha is the fourth byte of each RGBA pixel, hence the start at 3.
  for (size_t i = 3; i < sprite->pixels.size(); i += 4) sprite->pixels[i] = 255;
  return sprite;
}

}  // namespace engine
