/*
 * Paints the pack's pictures in software on 32-bit RGBA surfaces and saves them as PNG. Each
 * painter makes a surface, fills or clears it, then lays shapes and text over it through Blend,
 * which does the clipping and alpha mixing, so later calls cover earlier ones. Text uses the two
 * fonts opened by the constructor, which must have succeeded before a picture with text is
 * painted.
 */
#include "content/gen/picture_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qylvane::content {
namespace {

// Null when SDL cannot make the surface; painters test for that before drawing.
Surface NewSurface(int w, int h) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

// Rows are stepped by pitch, which may exceed four bytes times the width. There is no bounds
// check, so callers keep x and y inside the surface.
uint8_t* Pixel(SDL_Surface* s, int x, int y) { return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4; }

// Source-over blending of one colour with coverage 0..1.
void Blend(SDL_Surface* s, int x, int y, const Rgba& c, double coverage) {
  // Clipping here lets text and shapes run over the picture's edge.
  if (x < 0 || y < 0 || x >= s->w || y >= s->h || coverage <= 0) return;
  uint8_t* p = Pixel(s, x, y);
  const double a = std::clamp(coverage, 0.0, 1.0) * c.a / 255.0;
  const double da = p[3] / 255.0;
  const double oa = a + da * (1 - a);
  const int src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    // Stored colours are not premultiplied, hence the division by the resulting alpha. Source 255
    // at alpha 51 over an opaque 100 gives 255 * 0.2 + 100 * 0.8 = 131.
    const double v = oa > 0 ? (src[i] * a + p[i] * da * (1 - a)) / oa : 0;
    p[i] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
  }
  p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

void Gradient(SDL_Surface* s, const Rgba& top, const Rgba& bottom) {
  for (int y = 0; y < s->h; ++y) {
    // Runs from 0 on the first row to 1 on the last; a picture one row high takes the top colour.
    const double t = s->h > 1 ? static_cast<double>(y) / (s->h - 1) : 0;
    const Rgba c{static_cast<int>(std::lround(top.r + (bottom.r - top.r) * t)),
                 static_cast<int>(std::lround(top.g + (bottom.g - top.g) * t)),
                 static_cast<int>(std::lround(top.b + (bottom.b - top.b) * t)), 255};
    for (int x = 0; x < s->w; ++x) {
      uint8_t* p = Pixel(s, x, y);
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  }
}

// A disc (width <= 0) or a ring of `width` pixels, edges smoothed over one pixel.
void Circle(SDL_Surface* s, double cx, double cy, double r, double width, const Rgba& c) {
  const int x0 = std::max(0, static_cast<int>(cx - r - 2)), x1 = std::min(s->w - 1, static_cast<int>(cx + r + 2));
  const int y0 = std::max(0, static_cast<int>(cy - r - 2)), y1 = std::min(s->h - 1, static_cast<int>(cy + r + 2));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Distance is measured from the pixel's centre: with r 10, cover is 1 at 9.5, 0.5 at 10 and
      // 0 at 10.5. The ring's inner edge fades the same way.
      double cover = std::clamp(r - d + 0.5, 0.0, 1.0);
      if (width > 0) cover = std::min(cover, std::clamp(d - (r - width) + 0.5, 0.0, 1.0));
      Blend(s, x, y, c, cover);
    }
  }
}

// A straight band across the picture through (cx, cy) at `angle` radians.
void Band(SDL_Surface* s, double cx, double cy, double angle, double halfWidth, const Rgba& c) {
  // The unit normal of the band, so d is the distance from its centre line; angle 0 gives a
  // horizontal band.
  const double nx = -std::sin(angle), ny = std::cos(angle);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const double d = std::abs((x + 0.5 - cx) * nx + (y + 0.5 - cy) * ny);
      Blend(s, x, y, c, std::clamp(halfWidth - d + 0.5, 0.0, 1.0));
    }
  }
}

// A fixed-seed generator for the shapes' places.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 give a value from 0 up to but not including 1; the dropped low
    // bits of such a generator vary least.
    return (state_ >> 8) / 16777216.0;
  }

 private:
  uint32_t state_;
};

Rgba WithAlpha(Rgba c, int a) {
  c.a = a;
  return c;
}

}  // namespace

PicturePainter::PicturePainter(const std::string& fontPath) {
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) return;
  titleFont_ = TTF_OpenFont(fontPath.c_str(), 64);
  smallFont_ = TTF_OpenFont(fontPath.c_str(), 32);
}

PicturePainter::~PicturePainter() {
  // Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded.
  if (titleFont_ != nullptr) TTF_CloseFont(titleFont_);
  if (smallFont_ != nullptr) TTF_CloseFont(smallFont_);
  if (ttfStarted_) TTF_Quit();
}

void PicturePainter::Text(SDL_Surface* target, TTF_Font* font, const std::string& text, int x, int y, double scale,
                          const Rgba& color) const {
  const SDL_Color c{static_cast<Uint8>(color.r), static_cast<Uint8>(color.g), static_cast<Uint8>(color.b), 255};
  Surface rendered(TTF_RenderUTF8_Blended(font, text.c_str(), c));
  // Text that yields no surface is left out, with no error to the caller.
  if (!rendered) return;
  Surface glyphs(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!glyphs) return;
  // Scaled by nearest sampling of the rendered text, so one font size serves every picture size.
  const int w = static_cast<int>(glyphs->w * scale), h = static_cast<int>(glyphs->h * scale);
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      const uint8_t* p = Pixel(glyphs.get(), std::min(glyphs->w - 1, static_cast<int>(xx / scale)),
                               std::min(glyphs->h - 1, static_cast<int>(yy / scale)));
      // Glyphs are rendered opaque, so their alpha is pure coverage and the colour's own alpha is
      // applied just once, here.
      Blend(target, x + xx, y + yy, Rgba{p[0], p[1], p[2], color.a}, p[3] / 255.0);
    }
  }
}

Surface PicturePainter::Picture(const PictureSpec& spec) const {
  const int width = spec.width, height = spec.height;
  Surface s = NewSurface(width, height);
  if (!s) return s;
  // Lengths are laid out for a width of 512 and scaled by u, which is 2 at 1024.
  const double u = width / 512.0;
  Gradient(s.get(), spec.top, spec.bottom);
  Dice dice(spec.seed);
  // The band draws from the dice first, so switching it off moves the discs and rings too.
  if (spec.band) {
    Band(s.get(), width * (0.2 + 0.6 * dice.Next()), height * 0.5, -0.5 - dice.Next(), 30 * u,
         WithAlpha(spec.accent, 50));
  }
  for (int i = 0; i < spec.discs; ++i) {
    const double cx = width * dice.Next(), cy = height * dice.Next(), r = (20 + 70 * dice.Next()) * u;
    Circle(s.get(), cx, cy, r, 0, WithAlpha(spec.accent, 40 + static_cast<int>(60 * dice.Next())));
  }
  for (int i = 0; i < spec.rings; ++i) {
    const double cx = width * dice.Next(), cy = height * dice.Next(), r = (40 + 90 * dice.Next()) * u;
    Circle(s.get(), cx, cy, r, 3 * u, WithAlpha(Rgba{255, 255, 255, 255}, 120));
  }
  const Rgba white{255, 255, 255, 255}, shadow{0, 0, 0, 140};
  const int x = static_cast<int>(24 * u), y = height - static_cast<int>(92 * u);
  // The shadow goes down first, two units right and below, so that the title covers it.
  Text(s.get(), titleFont_, spec.title, x + static_cast<int>(2 * u), y + static_cast<int>(2 * u), 0.6 * u, shadow);
  Text(s.get(), titleFont_, spec.title, x, y, 0.6 * u, white);
  Text(s.get(), smallFont_, spec.subtitle, x, y + static_cast<int>(46 * u), 0.6 * u, WithAlpha(white, 220));
  return s;
}

Surface PicturePainter::Illustration(const LevelSource& level, int width) const {
  const PictureSource& p = level.picture;
  return Picture({width, width * 9 / 16, p.top, p.bottom, p.accent, p.seed, 7, 3, true, level.title, level.composer});
}

Surface PicturePainter::ProgressBar(int width, int height, double fill, const Rgba& color) const {
  Surface s = NewSurface(width, height);
  if (!s) return s;
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  // Rounded to whole columns: a fill of 0.333 over 200 pixels colours 67, and the rest show the
  // same colour faintly.
  const int filled = static_cast<int>(std::lround(std::clamp(fill, 0.0, 1.0) * width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Blend(s.get(), x, y, x < filled ? color : WithAlpha(color, 60), 1.0);
  }
  return s;
}

Surface PicturePainter::DiscTitle(const std::string& name, const Rgba& color) const {
  Surface s = NewSurface(512, 128);
  if (!s) return s;
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  int tw = 0, th = 0;
  TTF_SizeUTF8(titleFont_, name.c_str(), &tw, &th);
  // Long names shrink to 480 pixels and short ones are not enlarged: a width of 960 gives 0.5 and
  // x 16. The max avoids dividing by zero for an empty name.
  const double scale = std::min(1.0, 480.0 / std::max(1, tw));
  // Centred in the top 100 rows, which leaves room for the line at rows 104 to 107.
  const int x = (512 - static_cast<int>(tw * scale)) / 2, y = (100 - static_cast<int>(th * scale)) / 2;
  Text(s.get(), titleFont_, name, x + 3, y + 3, scale, Rgba{0, 0, 0, 120});
  Text(s.get(), titleFont_, name, x, y, scale, color);
  for (int yy = 104; yy < 108; ++yy) {
    for (int xx = 64; xx < 448; ++xx) Blend(s.get(), xx, yy, color, 1.0);
  }
  return s;
}

bool PicturePainter::SavePng(SDL_Surface* surface, const std::string& path) {
  if (surface == nullptr) return false;
  // An opaque picture is saved without its alpha channel: a quarter less to compress.
  bool opaque = true;
  // Reads the fourth byte of each pixel, so the surface must be RGBA32; the scan stops at the
  // first pixel that is not opaque.
  for (int y = 0; y < surface->h && opaque; ++y) {
    for (int x = 0; x < surface->w && opaque; ++x) opaque = Pixel(surface, x, y)[3] == 255;
  }
  if (!opaque) return IMG_SavePNG(surface, path.c_str()) == 0;
  Surface rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0));
  return rgb && IMG_SavePNG(rgb.get(), path.c_str()) == 0;
}

}  // namespace qylvane::content
