/*
 * Builds a surface, a software renderer on it and, in texture mode, a target texture that drawing
 * goes to. Construction stops at the first failure and leaves its reason in `error_`, so callers
 * check `ok()` before drawing. Whatever was made by then is still released by the destructor,
 * which tests each piece on its own.
 */
#include "engine/testing/software_render_target.h"

#include <cstdlib>

#include "engine/backend/sdl/sdl_screen_reader.h"
#include "engine/core/runtime.h"
#include "engine/render/screen_capture.h"

namespace engine::testing {

SoftwareRenderTarget::SoftwareRenderTarget(int width, int height, Mode mode) : width_(width), height_(height) {
  if (mode == Mode::TargetTexture) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("video could not start: ") + SDL_GetError();
      return;
    }
    videoStarted_ = true;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    error_ = std::string("no surface: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  if (mode == Mode::Surface) return;
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target_) {
    error_ = std::string("no target texture: ") + SDL_GetError();
    return;
  }
  // The texture stays bound, so later drawing and ReadPixel both use it rather than the surface.
  SDL_SetRenderTarget(renderer_, target_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

SoftwareRenderTarget::~SoftwareRenderTarget() {
  // The reader works on this renderer, so it is withdrawn from ScreenCapture before the renderer
  // is destroyed. The rest goes in reverse order of making.
  if (reader_)
    if (Runtime* rt = Runtime::CurrentOrNull())
      if (ScreenCapture* capture = rt->Find<ScreenCapture>()) capture->ClearReader(reader_.get());
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<SDL_Color> SoftwareRenderTarget::ReadPixel(int x, int y) const {
  Uint8 rgba[4] = {};
  const SDL_Rect at{x, y, 1, 1};
  // RGBA32 means bytes in the order r, g, b, a on any byte order, so the array maps straight to
  // the colour. The pitch of 4 is one pixel's row.
  if (!renderer_ || SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return std::nullopt;
  return SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void SoftwareRenderTarget::ServeScreenCaptures() {
  if (!renderer_) return;
  reader_ = std::make_shared<SdlScreenReader>(renderer_);
  ScreenCapture::Current().SetReader(reader_);
}

// Alpha is not compared.
bool SoftwareRenderTarget::Near(SDL_Color c, int r, int g, int b, int tolerance) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace engine::testing
