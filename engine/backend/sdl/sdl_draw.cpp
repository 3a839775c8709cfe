#include "engine/backend/sdl/sdl_draw.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/line_strip_mesh.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Pixels past the target's edge that a clipped quad keeps.
constexpr float kClipMargin = 1.0f;

SDL_Color ToSdl(Color c) {
  const auto channel = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// A smooth sprite smaller than this many texels a side is uploaded enlarged with bilinear filtering:
// SDL's software renderer samples the nearest texel only.
constexpr int kSmoothSize = 256;

// The sprite's pixels enlarged by a whole factor, each new texel sampled bilinearly at its centre with
// clamped edges, so that the texel centres keep their places in 0..1.
std::vector<std::uint8_t> Enlarged(const Sprite& sprite, int& width, int& height) {
  const int factor = std::max(1, (kSmoothSize + std::max(sprite.width, sprite.height) - 1) /
                                     std::max(1, std::max(sprite.width, sprite.height)));
  width = sprite.width * factor;
  height = sprite.height * factor;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  const auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, sprite.width - 1);
    y = std::clamp(y, 0, sprite.height - 1);
    return static_cast<float>(sprite.pixels[(static_cast<std::size_t>(y) * sprite.width + x) * 4 + c]);
  };
  for (int y = 0; y < height; ++y) {
    const float sy = (y + 0.5f) / factor - 0.5f;
    const int y0 = static_cast<int>(std::floor(sy));
    const float fy = sy - y0;
    for (int x = 0; x < width; ++x) {
      const float sx = (x + 0.5f) / factor - 0.5f;
      const int x0 = static_cast<int>(std::floor(sx));
      const float fx = sx - x0;
      for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
        const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
        out[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return out;
}

// The alpha of a glyph's surface (any format) grown by `pad` texels in every direction, as white
// pixels of that alpha in a surface `pad` larger on each side; or, with grow false, the glyph itself
// copied into the middle of such a padded surface.
SDL_Surface* Padded(SDL_Surface* glyph, int pad, bool grow) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  const int w = rgba->w;
  const int h = rgba->h;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * pad, h + 2 * pad, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) {
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  SDL_FillRect(out, nullptr, 0);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  auto* dst = static_cast<std::uint8_t*>(out->pixels);
  for (int y = 0; y < out->h; ++y) {
    for (int x = 0; x < out->w; ++x) {
      std::uint8_t* d = dst + y * out->pitch + x * 4;
      if (!grow) {
        const int sx = x - pad;
        const int sy = y - pad;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        const std::uint8_t* p = src + sy * rgba->pitch + sx * 4;
        std::copy(p, p + 4, d);
        continue;
      }
      int best = 0;
      for (int dy = -pad; dy <= pad && best < 255; ++dy) {
        const int sy = y - pad + dy;
        if (sy < 0 || sy >= h) continue;
        for (int dx = -pad; dx <= pad; ++dx) {
          const int sx = x - pad + dx;
          if (sx < 0 || sx >= w || dx * dx + dy * dy > pad * pad) continue;
          best = std::max<int>(best, src[sy * rgba->pitch + sx * 4 + 3]);
        }
      }
      d[0] = d[1] = d[2] = 255;
      d[3] = static_cast<std::uint8_t>(best);
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// The texture coordinates of a quad's corner (bottom-left, bottom-right, top-right, top-left) showing
// the uv part of its image. Texture rows run top-down, so v = 1 (the top) is texture y 0.
SDL_FPoint TexCoord(const Rect& uv, int corner) {
  const bool right = corner == 1 || corner == 2;
  const bool top = corner >= 2;
  return {right ? uv.xMax() : uv.xMin(), 1.0f - (top ? uv.yMax() : uv.yMin())};
}

// The one colour of every pixel of the sprite, if it has one.
std::optional<Color> UniformColor(const Sprite& sprite) {
  const std::vector<std::uint8_t>& p = sprite.pixels;
  if (p.size() < 4) return std::nullopt;
  for (std::size_t i = 4; i + 3 < p.size(); i += 4) {
    if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2] || p[i + 3] != p[3]) return std::nullopt;
  }
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Keeps the part of a convex polygon on one side of a line x = at (axis 0) or y = at (axis 1),
// interpolating positions, colours and texture coordinates.
void ClipPolygon(std::vector<SDL_Vertex>& polygon, int axis, float at, bool keepAbove,
                 std::vector<SDL_Vertex>& scratch) {
  scratch.clear();
  const auto value = [axis](const SDL_Vertex& v) { return axis == 0 ? v.position.x : v.position.y; };
  const auto inside = [&](const SDL_Vertex& v) { return keepAbove ? value(v) >= at : value(v) <= at; };
  const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_Vertex& a = polygon[i];
    const SDL_Vertex& b = polygon[(i + 1) % n];
    if (inside(a)) scratch.push_back(a);
    if (inside(a) != inside(b)) {
      const float t = (at - value(a)) / (value(b) - value(a));
      SDL_Vertex v;
      v.position = {lerp(a.position.x, b.position.x, t), lerp(a.position.y, b.position.y, t)};
      v.tex_coord = {lerp(a.tex_coord.x, b.tex_coord.x, t), lerp(a.tex_coord.y, b.tex_coord.y, t)};
      const auto channel = [&](Uint8 p, Uint8 q) { return static_cast<Uint8>(std::lround(lerp(p, q, t))); };
      v.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
                 channel(a.color.a, b.color.a)};
      scratch.push_back(v);
    }
  }
  polygon.swap(scratch);
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::shared_ptr<SdlFontSet> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {}

SdlDraw::~SdlDraw() {
  for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
  for (auto& [key, glyph] : glyphs_) {
    if (glyph.fill) SDL_DestroyTexture(glyph.fill);
    if (glyph.outline) SDL_DestroyTexture(glyph.outline);
  }
  for (auto& [key, text] : texts_)
    if (text.texture) SDL_DestroyTexture(text.texture);
}

CameraProjection SdlDraw::FitToTarget(CameraProjection camera) const {
  int w = 0;
  int h = 0;
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  camera.SetScreenSize(w, h);
  return camera;
}

SDL_FPoint SdlDraw::ToTarget(const CameraProjection& camera, Vector2 world) const {
  const Vector2 screen = camera.WorldToScreen(world);
  // Screen pixels count up from the bottom; SDL's rows count down from the top.
  return {screen.x, static_cast<float>(camera.screenHeight()) - screen.y};
}

SDL_Texture* SdlDraw::Texture(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite) return nullptr;
  auto pixelsFit = [&sprite] {
    const std::size_t expected = static_cast<std::size_t>(std::max(sprite->width, 0)) *
                                 static_cast<std::size_t>(std::max(sprite->height, 0)) * 4;
    if (sprite->width > 0 && sprite->height > 0 && sprite->pixels.size() == expected) return true;
    Log::Error("Sprite `" + sprite->name + "` has " + std::to_string(sprite->pixels.size()) +
               " bytes of pixels for a size of " + std::to_string(sprite->width) + "x" +
               std::to_string(sprite->height) + "; it is not drawn");
    return false;
  };
  if (auto it = textures_.find(sprite.get()); it != textures_.end()) {
    // A live entry is this very sprite; an expired one belonged to a freed sprite at the same address.
    CachedTexture& cached = it->second;
    const bool live = !cached.sprite.expired();
    if (live && cached.version == sprite->version) return cached.texture;
    if (live && !sprite->smooth && cached.width == sprite->width && cached.height == sprite->height) {
      // New pixels of the same size (a video's next frame): upload into the texture it has.
      if (!pixelsFit()) return nullptr;
      SDL_UpdateTexture(cached.texture, nullptr, sprite->pixels.data(), sprite->width * 4);
      cached.version = sprite->version;
      cached.uniform = UniformColor(*sprite);
      return cached.texture;
    }
    SDL_DestroyTexture(cached.texture);
    textures_.erase(it);
  }
  if (!pixelsFit()) return nullptr;
  int texWidth = sprite->width;
  int texHeight = sprite->height;
  std::vector<std::uint8_t> enlarged;
  if (sprite->smooth && std::max(sprite->width, sprite->height) < kSmoothSize)
    enlarged = Enlarged(*sprite, texWidth, texHeight);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texWidth, texHeight);
  if (!texture) {
    Log::Error("Sprite `" + sprite->name + "` could not become a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, enlarged.empty() ? sprite->pixels.data() : enlarged.data(), texWidth * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures_[sprite.get()] = {sprite, texture, sprite->version, sprite->width, sprite->height, UniformColor(*sprite)};
  return texture;
}

bool SdlDraw::Paint(const std::shared_ptr<const Sprite>& sprite, SDL_Texture*& texture, Color& tint) {
  texture = nullptr;
  if (!sprite) return true;
  texture = Texture(sprite);
  if (!texture) return false;
  const std::optional<Color>& uniform = textures_.find(sprite.get())->second.uniform;
  if (uniform) {
    tint = tint * *uniform;
    texture = nullptr;
  }
  return true;
}

void SdlDraw::ReleaseUnusedTextures() {
  std::erase_if(textures_, [](auto& entry) {
    if (!entry.second.sprite.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

void SdlDraw::DrawQuad(const CameraProjection& camera, const std::array<Vector2, 4>& corners,
                       const std::shared_ptr<const Sprite>& sprite, Color tint, Rect uv) {
  SDL_Texture* texture = nullptr;
  if (!Paint(sprite, texture, tint)) return;
  const SDL_Color color = ToSdl(tint);
  // Fully faded (a hit effect at its end): nothing would change.
  if (color.a == 0) return;
  std::array<SDL_FPoint, 4> points;
  for (int i = 0; i < 4; ++i) points[i] = ToTarget(camera, corners[i]);
  const SDL_FRect drawable = DrawableArea();
  bool inside = true;
  for (const SDL_FPoint& p : points) inside = inside && Inside(drawable, p);
  // A quad far larger than the target (a backdrop, a mask grown over the screen) would cost the
  // software renderer a scaled copy of its whole size: only the part over the target is handed over.
  // An upright image is narrowed on whole texels and stays a rectangle, which the software renderer
  // copies texel for texel; any other quad is cut where the target ends (the renderer reads a cut
  // corner's texel whole, as it does at a mask's edge).
  const bool upright = points[0].y == points[1].y && points[0].x == points[3].x;
  if (!inside && texture && upright) {
    if (!CutToArea(points, uv, texture, drawable)) return;
  } else if (!inside) {
    quadPolygon_.clear();
    for (int i = 0; i < 4; ++i) quadPolygon_.push_back({points[i], color, TexCoord(uv, i)});
    ClipToArea(quadPolygon_, drawable);
    SubmitConvex(texture, quadPolygon_, nullptr);
    return;
  }
  std::array<SDL_Vertex, 4> input;
  for (int i = 0; i < 4; ++i) input[i] = {points[i], color, TexCoord(uv, i)};
  // Submitted clockwise on screen from the top-left corner: SDL's software renderer copies an
  // axis-aligned quad as a rectangle and reads the wrong part of the texture (or drops a mirroring)
  // when the quad starts at another corner or turns the other way.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint a = input[i].position;
    const SDL_FPoint b = input[(i + 1) % 4].position;
    area += a.x * b.y - b.x * a.y;
  }
  const int step = area >= 0.0f ? 1 : 3;
  int first = 0;
  for (int i = 1; i < 4; ++i) {
    const SDL_FPoint p = input[i].position;
    const SDL_FPoint best = input[first].position;
    if (p.x + p.y < best.x + best.y) first = i;
  }
  std::array<SDL_Vertex, 4> vertices;
  for (int i = 0; i < 4; ++i) vertices[i] = input[(first + i * step) % 4];
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  Submit(texture, vertices.data(), 4, kIndices, 6);
}

void SdlDraw::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount) {
  if (!texture && FillsRect(vertices, count)) return;
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

bool SdlDraw::FillsRect(const SDL_Vertex* v, int count) {
  // A plain quad of one colour whose corners (clockwise from the top-left) make an axis-aligned
  // rectangle: the software renderer fills a rectangle at memory speed, where it would rasterise the
  // same two triangles pixel by pixel.
  if (count != 4) return false;
  const SDL_Color c = v[0].color;
  for (int i = 1; i < 4; ++i) {
    if (v[i].color.r != c.r || v[i].color.g != c.g || v[i].color.b != c.b || v[i].color.a != c.a) return false;
  }
  const bool rect = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                    v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x &&
                    v[1].position.x > v[0].position.x && v[2].position.y > v[1].position.y;
  if (!rect) return false;
  const SDL_FRect area{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
                       v[2].position.y - v[1].position.y};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(renderer_, &blend);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  // An opaque colour replaces what is there: no blending of each pixel.
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &area);
  SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  return true;
}

void SdlDraw::DrawQuadPieces(const CameraProjection& camera, const std::array<Vector2, 4>& corners,
                             const MaskClip& pieces, const std::shared_ptr<const Sprite>& sprite, Color tint, Rect uv) {
  SDL_Texture* texture = nullptr;
  if (!Paint(sprite, texture, tint)) return;
  const SDL_Color color = ToSdl(tint);
  if (color.a == 0) return;
  // The quad is a parallelogram: a point's image coordinates are its coordinates along two sides.
  const Vector2 origin = corners[0];
  const Vector2 across = corners[1] - corners[0];
  const Vector2 up = corners[3] - corners[0];
  const float det = across.x * up.y - across.y * up.x;
  if (!(std::abs(det) > 1e-12f)) return;
  const SDL_FRect drawable = DrawableArea();
  for (int p = 0; p < pieces.pieceCount(); ++p) {
    const std::span<const Vector2> piece = pieces.piece(p);
    if (piece.size() < 3) continue;
    pieceVertices_.clear();
    for (Vector2 point : piece) {
      const Vector2 d = point - origin;
      const float s = (d.x * up.y - d.y * up.x) / det;
      const float t = (across.x * d.y - across.y * d.x) / det;
      // Texture rows run top-down, as in DrawQuad.
      const SDL_FPoint tex{uv.xMin() + s * uv.width, 1.0f - (uv.yMin() + t * uv.height)};
      pieceVertices_.push_back({ToTarget(camera, point), color, tex});
    }
    // Only what lies on the target, as for a whole quad. A piece's corners are anywhere in the image
    // already, so it is cut where the target ends.
    if (!Inside(drawable, pieceVertices_)) ClipToArea(pieceVertices_, drawable);
    SubmitConvex(texture, pieceVertices_, nullptr);
  }
}

SDL_FRect SdlDraw::DrawableArea() const {
  // Draw coordinates count from the viewport's corner (in logical pixels when a logical size is set).
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_FRect area{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    const float left = std::max(area.x, static_cast<float>(clip.x));
    const float top = std::max(area.y, static_cast<float>(clip.y));
    const float right = std::min(area.x + area.w, static_cast<float>(clip.x + clip.w));
    const float bottom = std::min(area.y + area.h, static_cast<float>(clip.y + clip.h));
    area = {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
  }
  // A pixel's margin, so that edges on the border are rasterised as before.
  return {area.x - kClipMargin, area.y - kClipMargin, area.w + 2 * kClipMargin, area.h + 2 * kClipMargin};
}

bool SdlDraw::Inside(const SDL_FRect& area, SDL_FPoint p) {
  return p.x >= area.x && p.x <= area.x + area.w && p.y >= area.y && p.y <= area.y + area.h;
}

bool SdlDraw::Inside(const SDL_FRect& area, const std::vector<SDL_Vertex>& vertices) {
  for (const SDL_Vertex& v : vertices)
    if (!Inside(area, v.position)) return false;
  return true;
}

bool SdlDraw::CutToArea(std::array<SDL_FPoint, 4>& points, Rect& uv, SDL_Texture* texture, const SDL_FRect& area) {
  // The quad is a parallelogram: P(s, t) = P0 + s (P1 - P0) + t (P3 - P0), s and t from 0 to 1 across
  // the uv rectangle. The part kept is the one whose s and t cover every point of the area.
  const SDL_FPoint o = points[0];
  const SDL_FPoint a{points[1].x - o.x, points[1].y - o.y};
  const SDL_FPoint b{points[3].x - o.x, points[3].y - o.y};
  const double det = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  if (!(std::abs(det) > 1e-9)) return false;
  double s0 = 1.0, s1 = 0.0, t0 = 1.0, t1 = 0.0;
  for (const SDL_FPoint corner : {SDL_FPoint{area.x, area.y}, SDL_FPoint{area.x + area.w, area.y},
                                  SDL_FPoint{area.x + area.w, area.y + area.h}, SDL_FPoint{area.x, area.y + area.h}}) {
    const double dx = corner.x - o.x;
    const double dy = corner.y - o.y;
    const double s = (dx * b.y - dy * b.x) / det;
    const double t = (a.x * dy - a.y * dx) / det;
    s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
  }
  s0 = std::max(s0, 0.0), s1 = std::min(s1, 1.0), t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
  if (!(s0 < s1 && t0 < t1)) return false;  // nothing of it on the target
  if (texture) {
    // Cut on whole texels: the software renderer reads a texture by whole texels, so a cut through
    // one (a magnified image's texel spans many pixels) would shift the image.
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const auto snap = [](double f, double from, double span, int texels, bool down) {
      if (!(span != 0.0) || texels <= 0) return f;
      const double texel = (from + f * span) * texels;
      const bool forward = (span > 0) == down;
      const double whole = forward ? std::floor(texel + 1e-6) : std::ceil(texel - 1e-6);
      return std::clamp((whole / texels - from) / span, 0.0, 1.0);
    };
    s0 = snap(s0, uv.xMin(), uv.width, w, true);
    s1 = snap(s1, uv.xMin(), uv.width, w, false);
    t0 = snap(t0, uv.yMin(), uv.height, h, true);
    t1 = snap(t1, uv.yMin(), uv.height, h, false);
  }
  const auto at = [&](double s, double t) {
    return SDL_FPoint{static_cast<float>(o.x + s * a.x + t * b.x), static_cast<float>(o.y + s * a.y + t * b.y)};
  };
  points = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
  uv = Rect{static_cast<float>(uv.xMin() + s0 * uv.width), static_cast<float>(uv.yMin() + t0 * uv.height),
            static_cast<float>((s1 - s0) * uv.width), static_cast<float>((t1 - t0) * uv.height)};
  return true;
}

void SdlDraw::ClipToArea(std::vector<SDL_Vertex>& polygon, const SDL_FRect& area) {
  ClipPolygon(polygon, 0, area.x, true, clipScratch_);
  ClipPolygon(polygon, 0, area.x + area.w, false, clipScratch_);
  ClipPolygon(polygon, 1, area.y, true, clipScratch_);
  ClipPolygon(polygon, 1, area.y + area.h, false, clipScratch_);
}

void SdlDraw::SubmitConvex(SDL_Texture* texture, const std::vector<SDL_Vertex>& piece, const GlyphStyle* fade) {
  if (piece.size() < 3) return;
  // Clockwise on screen from the top-left vertex, as DrawQuad submits, so that a piece that happens to
  // be an axis-aligned rectangle reads right on the software renderer's rectangle path.
  const int n = static_cast<int>(piece.size());
  float area = 0.0f;
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = piece[i].position;
    const SDL_FPoint b = piece[(i + 1) % n].position;
    area += a.x * b.y - b.x * a.y;
    if (a.x + a.y < piece[start].position.x + piece[start].position.y) start = i;
  }
  const int step = area >= 0.0f ? 1 : n - 1;
  std::vector<SDL_Vertex>& ordered = orderedVertices_;
  ordered.clear();
  for (int i = 0; i < n; ++i) ordered.push_back(piece[(start + i * step) % n]);
  if (fade) {
    for (SDL_Vertex& v : ordered) {
      float f = 1.0f;
      if (fade->softX > 0)
        f *= Clamp01((v.position.x - fade->clipLeft) / fade->softX) *
             Clamp01((fade->clipRight - v.position.x) / fade->softX);
      if (fade->softY > 0)
        f *= Clamp01((v.position.y - fade->clipTop) / fade->softY) *
             Clamp01((fade->clipBottom - v.position.y) / fade->softY);
      v.color.a = static_cast<Uint8>(std::lround(v.color.a * f));
    }
  }
  std::vector<int>& indices = pieceIndices_;
  indices.clear();
  for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
  Submit(texture, ordered.data(), n, indices.data(), static_cast<int>(indices.size()));
}

void SdlDraw::DrawQuad(const CameraProjection& camera, const Rect& world, const std::shared_ptr<const Sprite>& sprite,
                       Color tint, Rect uv) {
  DrawQuad(camera,
           {{{world.xMin(), world.yMin()},
             {world.xMax(), world.yMin()},
             {world.xMax(), world.yMax()},
             {world.xMin(), world.yMax()}}},
           sprite, tint, uv);
}

void SdlDraw::DrawLineStrip(const CameraProjection& camera, std::span<const Vector2> points,
                            std::span<const Color> colors, float width) {
  // A line faded out (or keyed fully transparent) would change nothing.
  if (std::all_of(colors.begin(), colors.end(), [](const Color& c) { return ToSdl(c).a == 0; })) return;
  lineMesh_.Rebuild(points, colors, width);
  const LineStripMesh& mesh = lineMesh_;
  if (mesh.indices.empty()) return;
  std::vector<SDL_Vertex>& vertices = lineVertices_;
  vertices.resize(mesh.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i] = {ToTarget(camera, mesh.positions[i]), ToSdl(mesh.colors[i]), {0.0f, 0.0f}};
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
}

void SdlDraw::DrawText(const CameraProjection& camera, const TextLayout& layout, std::span<const RichTextRun> runs,
                       Vector2 worldTopLeft, float worldUnitsPerTextUnit, float alpha) {
  if (!fonts_) return;
  const float pixelScale = camera.PixelsPerUnit() * worldUnitsPerTextUnit;
  if (!(pixelScale > 0.0f)) return;
  const SDL_FPoint origin = ToTarget(camera, worldTopLeft);
  for (const TextLayout::Line& line : layout.lines) {
    for (const TextLayout::Piece& piece : line.pieces) {
      if (piece.run < 0 || piece.run >= static_cast<int>(runs.size())) continue;
      const RichTextRun& run = runs[piece.run];
      const float pixelSize = run.size * pixelScale;
      Color color = run.color;
      color.a *= alpha;
      // Runs of a smaller size sit on the line's bottom with the larger ones.
      const float runLineHeight = line.height > 0.0f ? line.height : 0.0f;
      float x = origin.x + piece.x * pixelScale;
      for (const SdlFontSet::Span& span : fonts_->Spans(piece.text, pixelSize)) {
        const CachedText* rendered = TextTexture(span.font, span.text, ToSdl({color.r, color.g, color.b, 1.0f}));
        if (!rendered) continue;
        SDL_SetTextureAlphaMod(rendered->texture, ToSdl(color).a);
        const float spanHeight = static_cast<float>(TTF_FontLineSkip(span.font));
        const float top = origin.y + (line.y + runLineHeight) * pixelScale - spanHeight;
        const SDL_FRect dst{x, top, static_cast<float>(rendered->width), static_cast<float>(rendered->height)};
        SDL_RenderCopyF(renderer_, rendered->texture, nullptr, &dst);
        x += static_cast<float>(rendered->width);
      }
    }
  }
}

const SdlDraw::CachedText* SdlDraw::TextTexture(TTF_Font* font, const std::string& text, SDL_Color rgb) {
  if (!font) return nullptr;
  ++textUses_;
  const std::uint32_t colour = static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
  auto key = std::make_tuple(font, text, colour);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUse = textUses_;
    return it->second.texture ? &it->second : nullptr;
  }
  if (texts_.size() >= kMaxCachedTexts) {
    // Texts not drawn lately go; what a screen shows is drawn again and again.
    const std::uint64_t keepFrom = textUses_ > kMaxCachedTexts / 2 ? textUses_ - kMaxCachedTexts / 2 : 0;
    std::erase_if(texts_, [keepFrom](auto& entry) {
      if (entry.second.lastUse >= keepFrom) return false;
      if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
      return true;
    });
  }
  CachedText& cached = texts_[std::move(key)];  // an empty entry remembers a text that cannot be drawn
  cached.lastUse = textUses_;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(TTF_RenderUTF8_Blended(font, text.c_str(), rgb));
  if (!surface) return nullptr;
  cached.texture = SDL_CreateTextureFromSurface(renderer_, surface.get());
  if (!cached.texture) return nullptr;
  SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
  cached.width = surface->w;
  cached.height = surface->h;
  return &cached;
}

const SdlDraw::CachedGlyph* SdlDraw::Glyph(char32_t codePoint, float pixelSize, int pad) {
  const auto key = std::make_tuple(codePoint, static_cast<int>(std::lround(pixelSize)), pad);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.fill ? &it->second : nullptr;
  CachedGlyph& glyph = glyphs_[key];  // an empty entry remembers a glyph that cannot be drawn
  std::string text;
  Utf8::Append(text, codePoint);
  const std::vector<SdlFontSet::Span> spans = fonts_->Spans(text, pixelSize);
  if (spans.empty() || !spans.front().font) return nullptr;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      TTF_RenderUTF8_Blended(spans.front().font, spans.front().text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  glyph.width = surface->w;
  glyph.height = surface->h;
  const auto upload = [this](SDL_Surface* s) {
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  if (pad <= 0) {
    glyph.fill = upload(surface.get());
    return glyph.fill ? &glyph : nullptr;
  }
  std::unique_ptr<SDL_Surface, SurfaceDeleter> fill(Padded(surface.get(), pad, false));
  std::unique_ptr<SDL_Surface, SurfaceDeleter> outline(Padded(surface.get(), pad, true));
  glyph.fill = upload(fill.get());
  glyph.outline = upload(outline.get());
  return glyph.fill ? &glyph : nullptr;
}

void SdlDraw::DrawGlyphs(const CameraProjection& camera, const GlyphMesh& mesh, const GlyphStyle& style) {
  if (!fonts_ || !(style.pixelScale > 0.0f)) return;
  const int pad = std::max(style.outlineTexels, 0);
  std::vector<SDL_Vertex>& polygon = glyphPolygon_;
  for (std::size_t g = 0; g < mesh.glyphs.size(); ++g) {
    const std::size_t first = g * GlyphMesh::kVerticesPerGlyph;
    if (first + GlyphMesh::kVerticesPerGlyph > mesh.vertices.size()) break;
    const CachedGlyph* glyph = Glyph(mesh.glyphs[g].codePoint, mesh.glyphs[g].fontSize * style.pixelScale, pad);
    if (!glyph) continue;
    // The cell's coordinates map into the padded texture, so coordinates past 0..1 (a widened quad)
    // reach the padding.
    const float w = static_cast<float>(glyph->width);
    const float h = static_cast<float>(glyph->height);
    const auto tex = [&](Vector2 uv) {
      // SDL refuses coordinates outside 0..1, even by a rounding error.
      return SDL_FPoint{Clamp01((uv.x * w + pad) / (w + 2 * pad)), Clamp01(((1.0f - uv.y) * h + pad) / (h + 2 * pad))};
    };
    const auto build = [&](Color tint) {
      polygon.clear();
      // The quad's corners 0, 1, 2 and 3 sit at stream positions 0, 1, 2 and 4.
      for (int k : {0, 1, 2, 4}) {
        const UIVertex& v = mesh.vertices[first + k];
        Color c = v.color * tint;
        c.a *= style.alpha;
        polygon.push_back({ToTarget(camera, {v.position.x, v.position.y}), ToSdl(c), tex(v.uv0)});
      }
    };
    if (pad > 0 && glyph->outline) {
      build(style.outlineColor);
      DrawClipped(glyph->outline, polygon, style);
    }
    build(Color::White());
    DrawClipped(glyph->fill, polygon, style);
  }
}

void SdlDraw::DrawClipped(SDL_Texture* texture, std::vector<SDL_Vertex>& polygon, const GlyphStyle& style) {
  std::vector<SDL_Vertex>& scratch = clipScratch_;
  const auto submit = [&](std::vector<SDL_Vertex>& piece) {
    SubmitConvex(texture, piece, style.clip ? &style : nullptr);
  };
  if (!style.clip) {
    submit(polygon);
    return;
  }
  ClipPolygon(polygon, 0, style.clipLeft, true, scratch);
  ClipPolygon(polygon, 0, style.clipRight, false, scratch);
  ClipPolygon(polygon, 1, style.clipTop, true, scratch);
  ClipPolygon(polygon, 1, style.clipBottom, false, scratch);
  if (polygon.size() < 3) return;
  // Cut into bands at the inner edges of the soft borders, so that a fade that is linear in each band
  // comes out exactly from the interpolated vertex colours.
  const bool softX = style.softX > 0;
  const bool softY = style.softY > 0;
  const std::array<float, 4> xs = softX ? std::array<float, 4>{style.clipLeft, style.clipLeft + style.softX,
                                                               style.clipRight - style.softX, style.clipRight}
                                        : std::array<float, 4>{style.clipLeft, style.clipRight};
  const std::array<float, 4> ys = softY ? std::array<float, 4>{style.clipTop, style.clipTop + style.softY,
                                                               style.clipBottom - style.softY, style.clipBottom}
                                        : std::array<float, 4>{style.clipTop, style.clipBottom};
  const std::size_t nx = softX ? 4 : 2;
  const std::size_t ny = softY ? 4 : 2;
  for (std::size_t i = 0; i + 1 < nx; ++i) {
    if (!(xs[i] < xs[i + 1])) continue;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      if (!(ys[j] < ys[j + 1])) continue;
      std::vector<SDL_Vertex>& band = clipBand_;
      band = polygon;
      ClipPolygon(band, 0, xs[i], true, scratch);
      ClipPolygon(band, 0, xs[i + 1], false, scratch);
      ClipPolygon(band, 1, ys[j], true, scratch);
      ClipPolygon(band, 1, ys[j + 1], false, scratch);
      submit(band);
    }
  }
}

Result<void> SdlDraw::SaveTargetPng(SDL_Renderer* renderer, const std::string& path) {
  int w = 0;
  int h = 0;
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
    if (SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0)
      return Error(std::string("No render target size: ") + SDL_GetError());
  } else if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
    return Error(std::string("No renderer output size: ") + SDL_GetError());
  }
  if (w <= 0 || h <= 0) return Error("The render target is empty");
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return Error(std::string("No surface for the screenshot: ") + SDL_GetError());
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    return Error(std::string("The render target could not be read: ") + SDL_GetError());
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    return Error("The screenshot could not be written to " + path + ": " + IMG_GetError());
  return Result<void>::Success();
}

}  // namespace engine
