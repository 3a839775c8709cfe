#include "engine/backend/sdl/sdl_draw.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/line_strip_mesh.h"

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

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::shared_ptr<SdlFontSet> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {}

SdlDraw::~SdlDraw() {
  for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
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
    if (live && cached.width == sprite->width && cached.height == sprite->height) {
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
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite->width, sprite->height);
  if (!texture) {
    Log::Error("Sprite `" + sprite->name + "` could not become a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, sprite->pixels.data(), sprite->width * 4);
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
