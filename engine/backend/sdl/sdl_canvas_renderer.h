// Draws the canvases with SDL over whatever the world pass drew: images (simple and filled), texts and
// plain rectangles in hierarchy order, canvases by sort order, each graphic's colour multiplied by its
// canvas groups' alpha. Images under RectMask2Ds are cut to what the masks leave (insets included, on whole pixels);
// a text with mesh effects or under a RectMask2D is drawn from its glyph mesh, clipped likewise with the nearest
// mask's soft edges. It draws at the
// current render target's size (the renderer's logical size when one is set), which becomes the canvases' screen size.
#pragma once

#include <memory>
#include <optional>

#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/frame_loop.h"
#include "engine/input/screen_size.h"

namespace engine {

class Image;
class RectMask2D;
class Text;

class SdlCanvasRenderer {
 public:
  // Render-stage order: after the world pass (order 0), before the backend presents.
  static constexpr int kRenderOrder = 100;
  // The material shader that draws a text's glyphs with an outline ("_OutlineColor", "_OutlineWidth").
  static constexpr const char* kOutlineShader = "UI/OutlinePlus";

  // The drawing helper is not owned and must outlive this.
  explicit SdlCanvasRenderer(SdlDraw& draw) : draw_(draw) {}
  ~SdlCanvasRenderer();
  SdlCanvasRenderer(const SdlCanvasRenderer&) = delete;
  SdlCanvasRenderer& operator=(const SdlCanvasRenderer&) = delete;

  // Draws every frame from the frame loop's Render stage until this is destroyed.
  void Install();

  // Lays out the canvases for the target's size and draws them.
  void Draw();
  // The size Draw works at.
  ScreenSize TargetSize() const;

 private:
  void DrawImage(const Image& image, float alpha);
  void DrawText(const Text& text, float alpha);
  // A text with mesh effects or under a mask: its glyph mesh, quad by quad.
  void DrawGlyphMesh(const Text& text, float alpha, const RectMask2D* mask);

  SdlDraw& draw_;
  std::optional<FrameLoop::HookId> hook_;
};

}  // namespace engine
