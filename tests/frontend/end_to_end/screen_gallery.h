// The road's pictures: each screen the end-to-end walk reaches, drawn as the game draws a frame (the
// world, then the canvases) at the 1080 x 1920 reference size and saved at half that size as
// <build>/screenshots/gallery/<name>.png, small enough to keep beside the docs. Make it after the
// world: it installs the SDL text measurer in the current runtime. Header-only (QV_BINARY_DIR).
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/world_renderer.h"
#include "engine/core/result.h"
#include "engine/testing/software_render_target.h"
#include "tests/support/screenshot.h"

namespace qylvane::testing {

class ScreenGallery {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;
  static constexpr int kShrink = 2;

  static std::filesystem::path Folder() { return std::filesystem::path(QV_BINARY_DIR) / "screenshots" / "gallery"; }

  ScreenGallery() : fonts_(UseSdlTextMeasurer()) {}
  bool ok() const { return target_.ok(); }

  // Draws the frame and saves it; the path written, or why not.
  engine::Result<std::string> Take(const std::string& name) {
    if (!target_.ok()) return engine::Error(target_.error());
    SDL_Renderer* renderer = target_.renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    engine::WorldRenderer world(renderer);
    world.Draw();
    DrawCanvases(renderer, fonts_);
    using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    Surface full(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    Surface small(SDL_CreateRGBSurfaceWithFormat(0, kWidth / kShrink, kHeight / kShrink, 32, SDL_PIXELFORMAT_RGBA32),
                  &SDL_FreeSurface);
    if (!full || !small) return engine::Error(std::string("no surface: ") + SDL_GetError());
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, full->pixels, full->pitch) != 0)
      return engine::Error(std::string("the target could not be read: ") + SDL_GetError());
    Shrink(*full, *small);
    std::error_code made;
    std::filesystem::create_directories(Folder(), made);
    if (made) return engine::Error("cannot make " + Folder().string() + ": " + made.message());
    const std::string path = (Folder() / (name + ".png")).string();
    if (IMG_SavePNG(small.get(), path.c_str()) != 0) return engine::Error(path + ": " + IMG_GetError());
    taken_.push_back(name);
    lastDistinctColours_ = DistinctColours(*small);
    return path;
  }

  const std::vector<std::string>& taken() const { return taken_; }
  // How many of 64 coarse colour boxes the last picture used: a blank frame uses one.
  int lastDistinctColours() const { return lastDistinctColours_; }

 private:
  // Each pixel of `to` is the mean of its kShrink x kShrink block of `from`.
  static void Shrink(const SDL_Surface& from, SDL_Surface& to) {
    for (int y = 0; y < to.h; ++y)
      for (int x = 0; x < to.w; ++x) {
        int sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < kShrink; ++dy) {
          const auto* row = static_cast<const Uint8*>(from.pixels) + (y * kShrink + dy) * from.pitch;
          for (int dx = 0; dx < kShrink; ++dx)
            for (int c = 0; c < 4; ++c) sum[c] += row[(x * kShrink + dx) * 4 + c];
        }
        auto* out = static_cast<Uint8*>(to.pixels) + y * to.pitch + x * 4;
        for (int c = 0; c < 4; ++c) out[c] = static_cast<Uint8>(sum[c] / (kShrink * kShrink));
      }
  }
  static int DistinctColours(const SDL_Surface& s) {
    bool seen[64] = {};
    int count = 0;
    for (int y = 0; y < s.h; y += 3)
      for (int x = 0; x < s.w; x += 3) {
        const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
        const int box = (p[0] >> 6) << 4 | (p[1] >> 6) << 2 | (p[2] >> 6);
        if (!seen[box]) {
          seen[box] = true;
          ++count;
        }
      }
    return count;
  }

  engine::testing::SoftwareRenderTarget target_{kWidth, kHeight};
  std::shared_ptr<engine::SdlFontSet> fonts_;
  std::vector<std::string> taken_;
  int lastDistinctColours_ = 0;
};

}  // namespace qylvane::testing
