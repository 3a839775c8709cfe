// Draws the pack's pictures on SDL surfaces: the level illustrations and the other pictures of the demo
// world (gradient, shapes, a title), the disc title sprites and progress bars (text with SDL_ttf), saved
// as PNG through SDL_image.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "content/gen/level_source.h"

namespace qylvane::content {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture of the demo world: a vertical gradient, a band, filled and outlined circles placed by the
// seed, and a title with a subtitle in its lower left corner. Sizes are scaled from a 512-pixel width.
struct PictureSpec {
  int width = 512;
  int height = 288;
  Rgba top, bottom, accent;
  unsigned seed = 1;
  int discs = 7;
  int rings = 3;
  bool band = true;
  std::string title;
  std::string subtitle;
};

class PicturePainter {
 public:
  // Opens the font at `fontPath`; Ready() is false when SDL_ttf or the font cannot be opened.
  explicit PicturePainter(const std::string& fontPath);
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  bool Ready() const { return titleFont_ != nullptr && smallFont_ != nullptr; }

  // The same spec gives the same pixels.
  Surface Picture(const PictureSpec& spec) const;
  // A cover of `width` x (width x 9 / 16) pixels; the same source and width give the same pixels.
  Surface Illustration(const LevelSource& level, int width) const;
  // A bar of `width` x `height` filled from the left to `fill` (0..1) over a dim track.
  Surface ProgressBar(int width, int height, double fill, const Rgba& color) const;
  // The disc's name on a transparent strip.
  Surface DiscTitle(const std::string& name, const Rgba& color) const;

  static bool SavePng(SDL_Surface* surface, const std::string& path);

 private:
  void Text(SDL_Surface* target, TTF_Font* font, const std::string& text, int x, int y, double scale,
            const Rgba& color) const;

  bool ttfStarted_ = false;
  TTF_Font* titleFont_ = nullptr;
  TTF_Font* smallFont_ = nullptr;
};

}  // namespace qylvane::content
