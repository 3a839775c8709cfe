// Drawing helpers over an SDL_Renderer for the world and canvas renderers: sprites as textured,
// tinted quads placed through a camera, line strips as triangles, laid-out text through SDL_ttf, and
// the current render target saved as PNG for headless screenshots. Sprite textures are made on first
// use, kept while the sprite exists, and uploaded again when the sprite's version moves. A quad (or a
// mask's piece of one) that reaches past the target is cut to it before SDL sees it: the software
// renderer would otherwise scale a copy of the whole quad, however large.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/backend/sdl/sdl_font_set.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/camera_projection.h"
#include "engine/render/line_strip_mesh.h"
#include "engine/render/mask_clip.h"
#include "engine/render/sprite.h"
#include "engine/ui/glyph_mesh.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

class SdlDraw {
 public:
  // The renderer is not owned and must outlive this. Without fonts, text drawing does nothing.
  explicit SdlDraw(SDL_Renderer* renderer, std::shared_ptr<SdlFontSet> fonts = nullptr);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // The camera for the current target's size: a copy of camera with its screen size set to the
  // target texture (or the output when drawing to the window).
  CameraProjection FitToTarget(CameraProjection camera) const;

  // The sprite's texture, made on first use; the same sprite object gives the same texture, with its
  // pixels uploaded again when its version has moved since. Null (and
  // an error logged) when the sprite's pixels do not match its size or SDL cannot make the texture.
  SDL_Texture* Texture(const std::shared_ptr<const Sprite>& sprite);
  // Frees the textures of sprites that no longer exist.
  void ReleaseUnusedTextures();
  std::size_t cachedTextureCount() const { return textures_.size(); }

  // A quad with corners in world space (bottom-left, bottom-right, top-right, top-left), showing the
  // uv part of the sprite (0..1, v up, so {0, 0, 1, 1} is the whole image) tinted by tint; without a
  // sprite a plain quad in tint.
  void DrawQuad(const CameraProjection& camera, const std::array<Vector2, 4>& corners,
                const std::shared_ptr<const Sprite>& sprite, Color tint, Rect uv = {0, 0, 1, 1});
  void DrawQuad(const CameraProjection& camera, const Rect& world, const std::shared_ptr<const Sprite>& sprite,
                Color tint, Rect uv = {0, 0, 1, 1});
  // The pieces a mask cut left of such a quad (MaskClip's pieces, in the corners' space): each piece
  // shows the part of the image that the whole quad shows there.
  void DrawQuadPieces(const CameraProjection& camera, const std::array<Vector2, 4>& corners, const MaskClip& pieces,
                      const std::shared_ptr<const Sprite>& sprite, Color tint, Rect uv = {0, 0, 1, 1});
  // A line strip of points in world space, width in world units, colours per point (see LineStripMesh).
  void DrawLineStrip(const CameraProjection& camera, std::span<const Vector2> points, std::span<const Color> colors,
                     float width);
  // Laid-out runs with the layout's top-left corner at a world point; one layout unit is
  // worldUnitsPerTextUnit world units (fonts are rendered at the resulting pixel size, so text stays
  // sharp at any scale). Run colours are multiplied by alpha.
  void DrawText(const CameraProjection& camera, const TextLayout& layout, std::span<const RichTextRun> runs,
                Vector2 worldTopLeft, float worldUnitsPerTextUnit = 1.0f, float alpha = 1.0f);

  // How DrawGlyphs draws: each glyph's cell rendered at its font size times pixelScale; with an outline
  // (outlineTexels > 0) each glyph first as its shape grown by that many texels in outlineColor, the
  // cell's texture padded by as much, so quads widened by an effect show the outline around the glyph.
  // A clip (target pixels, rows down) keeps what lies inside it, fading over the soft edges.
  struct GlyphStyle {
    float pixelScale = 1.0f;
    float alpha = 1.0f;
    int outlineTexels = 0;
    Color outlineColor = Color::White();
    bool clip = false;
    float clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    float softX = 0, softY = 0;
  };
  // A glyph mesh whose vertex positions are already in world space.
  void DrawGlyphs(const CameraProjection& camera, const GlyphMesh& mesh, const GlyphStyle& style);
  std::size_t cachedGlyphCount() const { return glyphs_.size(); }

  // Reads the current render target and writes it as PNG.
  static Result<void> SaveTargetPng(SDL_Renderer* renderer, const std::string& path);

 private:
  struct CachedTexture {
    std::weak_ptr<const Sprite> sprite;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;  // the sprite's version its pixels were uploaded at
    int width = 0;
    int height = 0;
    // Every pixel of the sprite has this colour (a backdrop's plain sprite): it is drawn as a plain
    // quad of that colour, which the software renderer fills instead of scaling a texture over it.
    std::optional<Color> uniform;
  };
  // What a quad of the sprite is drawn with: its texture, or none for a plain quad in `tint` (with a
  // uniform sprite's colour in it); false when the sprite cannot be drawn.
  bool Paint(const std::shared_ptr<const Sprite>& sprite, SDL_Texture*& texture, Color& tint);

  // A run of text rendered by SDL_ttf in one colour (its alpha applied when drawn), kept while it is
  // drawn: rendering and uploading every text of a screen again each frame costs a window its frame.
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUse = 0;
  };
  static constexpr std::size_t kMaxCachedTexts = 256;

  struct CachedGlyph {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int width = 0;  // the cell, without padding
    int height = 0;
  };

  SDL_FPoint ToTarget(const CameraProjection& camera, Vector2 world) const;
  // The part of the target that can be drawn on, in draw coordinates, a pixel wider on every side.
  SDL_FRect DrawableArea() const;
  static bool Inside(const SDL_FRect& area, SDL_FPoint point);
  static bool Inside(const SDL_FRect& area, const std::vector<SDL_Vertex>& vertices);
  // Narrows a quad (target corners in DrawQuad's order, and the part of the image it shows) to the part
  // that covers the area, on whole texels of a texture; false when none of it lies on the area.
  static bool CutToArea(std::array<SDL_FPoint, 4>& points, Rect& uv, SDL_Texture* texture, const SDL_FRect& area);
  // Keeps the part of a convex polygon inside the area (positions, colours and texture coordinates
  // interpolated).
  void ClipToArea(std::vector<SDL_Vertex>& polygon, const SDL_FRect& area);
  // A convex polygon, clockwise from its top-left vertex, as a fan; with `fade`, its vertices' alpha
  // fades over the style's soft clip borders.
  void SubmitConvex(SDL_Texture* texture, const std::vector<SDL_Vertex>& piece, const GlyphStyle* fade);
  // Hands the triangles to SDL.
  void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
  // Draws a plain quad that is an axis-aligned rectangle as a filled rectangle; false for any other.
  bool FillsRect(const SDL_Vertex* vertices, int count);
  const CachedGlyph* Glyph(char32_t codePoint, float pixelSize, int pad);
  const CachedText* TextTexture(TTF_Font* font, const std::string& text, SDL_Color rgb);
  void DrawClipped(SDL_Texture* texture, std::vector<SDL_Vertex>& polygon, const GlyphStyle& style);

  SDL_Renderer* renderer_;
  std::shared_ptr<SdlFontSet> fonts_;
  std::map<const Sprite*, CachedTexture> textures_;
  // By code point, pixel size (rounded) and outline padding.
  std::map<std::tuple<char32_t, int, int>, CachedGlyph> glyphs_;
  // By font, text and colour; `textUses_` counts the lookups, the clock of `lastUse`.
  std::map<std::tuple<TTF_Font*, std::string, std::uint32_t>, CachedText> texts_;
  std::uint64_t textUses_ = 0;
  // Reused by DrawQuad for a quad that reaches past the target, and by DrawQuadPieces.
  std::vector<SDL_Vertex> quadPolygon_;
  std::vector<SDL_Vertex> pieceVertices_;
  std::vector<SDL_Vertex> orderedVertices_;
  std::vector<int> pieceIndices_;
  // Reused by DrawGlyphs.
  std::vector<SDL_Vertex> glyphPolygon_;
  std::vector<SDL_Vertex> clipBand_;
  std::vector<SDL_Vertex> clipScratch_;
  // Kept from one line strip to the next, so that a frame's lines reuse their storage.
  LineStripMesh lineMesh_;
  std::vector<SDL_Vertex> lineVertices_;
};

}  // namespace engine
