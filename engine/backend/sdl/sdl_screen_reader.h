// Reads back what an SDL renderer has drawn into its current target (the window's back buffer, a
// target texture or a software surface) for ScreenCapture: the drawn area at its pixel size, top row
// first, with every alpha made opaque.
#pragma once

#include <SDL.h>

#include "engine/render/screen_reader.h"

namespace engine {

class SdlScreenReader : public ScreenReader {
 public:
  // The renderer is not owned and must outlive this.
  explicit SdlScreenReader(SDL_Renderer* renderer) : renderer_(renderer) {}
  Result<std::shared_ptr<Sprite>> Read() override;

 private:
  SDL_Renderer* renderer_;
};

}  // namespace engine
