// A headless SDL software renderer over a surface of a given size, for drawing tests: made, cleared to
// black and torn down in one place, with pixel read-back in SDL's row order (row 0 at the top).
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace engine {
class ScreenReader;
}

namespace engine::testing {

class SoftwareRenderTarget {
 public:
  enum class Mode {
    TargetTexture,  // draws into a render-target texture (as on a window); starts the video subsystem
    Surface,        // draws straight into the surface
  };

  SoftwareRenderTarget(int width, int height, Mode mode = Mode::TargetTexture);
  ~SoftwareRenderTarget();
  SoftwareRenderTarget(const SoftwareRenderTarget&) = delete;
  SoftwareRenderTarget& operator=(const SoftwareRenderTarget&) = delete;

  // Empty when everything was made.
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixel at (x, y), row 0 at the top, read through the renderer; none when SDL cannot read it
  // (SDL_GetError() says why).
  std::optional<SDL_Color> ReadPixel(int x, int y) const;
  // Makes this target the screen that ScreenCapture reads, until it is destroyed.
  void ServeScreenCaptures();

  // Each channel within `tolerance` of (r, g, b).
  static bool Near(SDL_Color c, int r, int g, int b, int tolerance = 8);

 private:
  int width_;
  int height_;
  bool videoStarted_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  std::shared_ptr<ScreenReader> reader_;
  std::string error_;
};

}  // namespace engine::testing
