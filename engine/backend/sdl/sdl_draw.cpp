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
  textures_[sprite.get()] = {sprite, texture, sprite->version, sprite->width, sprite->height};
  return texture;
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
  SDL_Texture* texture = Texture(sprite);
  if (sprite && !texture) return;
  // Texture rows run top-down, so v = 1 (the top) is texture y 0.
  const std::array<SDL_FPoint, 4> texCoords{{
      {uv.xMin(), 1.0f - uv.yMin()},
      {uv.xMax(), 1.0f - uv.yMin()},
      {uv.xMax(), 1.0f - uv.yMax()},
      {uv.xMin(), 1.0f - uv.yMax()},
  }};
  const SDL_Color color = ToSdl(tint);
  std::array<SDL_Vertex, 4> input;
  for (int i = 0; i < 4; ++i) input[i] = {ToTarget(camera, corners[i]), color, texCoords[i]};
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
  SDL_RenderGeometry(renderer_, texture, vertices.data(), 4, kIndices, 6);
}

void SdlDraw::DrawQuadPieces(const CameraProjection& camera, const std::array<Vector2, 4>& corners,
                             const MaskClip& pieces, const std::shared_ptr<const Sprite>& sprite, Color tint, Rect uv) {
  SDL_Texture* texture = Texture(sprite);
  if (sprite && !texture) return;
  // The quad is a parallelogram: a point's image coordinates are its coordinates along two sides.
  const Vector2 origin = corners[0];
  const Vector2 across = corners[1] - corners[0];
  const Vector2 up = corners[3] - corners[0];
  const float det = across.x * up.y - across.y * up.x;
  if (!(std::abs(det) > 1e-12f)) return;
  const SDL_Color color = ToSdl(tint);
  for (int p = 0; p < pieces.pieceCount(); ++p) {
    const std::span<const Vector2> piece = pieces.piece(p);
    const int n = static_cast<int>(piece.size());
    if (n < 3) continue;
    pieceVertices_.clear();
    for (Vector2 point : piece) {
      const Vector2 d = point - origin;
      const float s = (d.x * up.y - d.y * up.x) / det;
      const float t = (across.x * d.y - across.y * d.x) / det;
      // Texture rows run top-down, as in DrawQuad.
      const SDL_FPoint tex{uv.xMin() + s * uv.width, 1.0f - (uv.yMin() + t * uv.height)};
      pieceVertices_.push_back({ToTarget(camera, point), color, tex});
    }
    // Clockwise on screen from the top-left vertex, as DrawQuad submits, so that a piece that happens
    // to be an axis-aligned rectangle reads right on the software renderer's rectangle path.
    float area = 0.0f;
    int first = 0;
    for (int i = 0; i < n; ++i) {
      const SDL_FPoint a = pieceVertices_[i].position;
      const SDL_FPoint b = pieceVertices_[(i + 1) % n].position;
      area += a.x * b.y - b.x * a.y;
      const SDL_FPoint best = pieceVertices_[first].position;
      if (a.x + a.y < best.x + best.y) first = i;
    }
    const int step = area >= 0.0f ? 1 : n - 1;
    orderedVertices_.clear();
    for (int i = 0; i < n; ++i) orderedVertices_.push_back(pieceVertices_[(first + i * step) % n]);
    pieceIndices_.clear();
    for (int i = 1; i + 1 < n; ++i) pieceIndices_.insert(pieceIndices_.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, texture, orderedVertices_.data(), n, pieceIndices_.data(),
                       static_cast<int>(pieceIndices_.size()));
  }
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
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
            TTF_RenderUTF8_Blended(span.font, span.text.c_str(), ToSdl({color.r, color.g, color.b, 1.0f})));
        if (!surface) continue;
        std::unique_ptr<SDL_Texture, TextureDeleter> texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture.get(), ToSdl(color).a);
        const float spanHeight = static_cast<float>(TTF_FontLineSkip(span.font));
        const float top = origin.y + (line.y + runLineHeight) * pixelScale - spanHeight;
        const SDL_FRect dst{x, top, static_cast<float>(surface->w), static_cast<float>(surface->h)};
        SDL_RenderCopyF(renderer_, texture.get(), nullptr, &dst);
        x += static_cast<float>(surface->w);
      }
    }
  }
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
    if (piece.size() < 3) return;
    // Clockwise on screen from the top-left vertex, as DrawQuad submits (the software renderer's
    // rectangle path reads it right).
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
    if (style.clip) {
      for (SDL_Vertex& v : ordered) {
        float fade = 1.0f;
        if (style.softX > 0)
          fade *= Clamp01((v.position.x - style.clipLeft) / style.softX) *
                  Clamp01((style.clipRight - v.position.x) / style.softX);
        if (style.softY > 0)
          fade *= Clamp01((v.position.y - style.clipTop) / style.softY) *
                  Clamp01((style.clipBottom - v.position.y) / style.softY);
        v.color.a = static_cast<Uint8>(std::lround(v.color.a * fade));
      }
    }
    std::vector<int>& indices = pieceIndices_;
    indices.clear();
    for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, texture, ordered.data(), n, indices.data(), static_cast<int>(indices.size()));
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
