/*
 * Draws the canvases' images and texts from a single Render-stage hook. Draw measures the target,
 * gives that size to the canvas system, brings the layout up to date and then sends each item to
 * DrawImage or DrawText. Points go from local units through the rect transform to canvas units,
 * then through ScreenCamera to pixels, where y is flipped because SDL counts rows from the top.
 * Text under a mask or with mesh effects leaves DrawText for DrawGlyphMesh, which works on the
 * glyphs' vertices.
 */
#include "engine/backend/sdl/sdl_canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
  // Clamped first, so an overbright channel stops at 255 and does not wrap in the byte. 0.5 gives
  // 127.5, which rounds to 128.
  const auto channel = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Canvas world units are screen pixels with the origin at the bottom left.
CameraProjection ScreenCamera(ScreenSize size) {
  // Half the height and the centre make one unit one pixel: 1080x1920 gives 960 and (540, 960),
  // which puts world (0, 0) in the bottom left corner.
  return CameraProjection(size.height * 0.5f, {size.width * 0.5f, size.height * 0.5f}, size.width, size.height);
}

Vector2 Xy(Vector3 v) { return {v.x, v.y}; }

// Sets the renderer's clip to a world rectangle (none: no clip) for the life of the scope, then
// clears it.
class ScopedMaskClip {
 public:
  ScopedMaskClip(SDL_Renderer* renderer, const CameraProjection& camera, const std::optional<Rect>& world)
      : renderer_(renderer) {
    if (!world) return;
    const float height = static_cast<float>(camera.screenHeight());
    const Vector2 bl = camera.WorldToScreen({world->xMin(), world->yMin()});
    const Vector2 tr = camera.WorldToScreen({world->xMax(), world->yMax()});
    // Each edge is rounded by itself and the size is taken from the rounded edges: 10.4 to 20.6
    // becomes 10 to 21, 11 pixels wide.
    const int left = static_cast<int>(std::lround(std::min(bl.x, tr.x)));
    const int right = static_cast<int>(std::lround(std::max(bl.x, tr.x)));
    // The upper world edge becomes the smaller row: on a target 1920 high, y from 100 to 300 gives
    // top 1620 and bottom 1820.
    const int top = static_cast<int>(std::lround(height - std::max(bl.y, tr.y)));
    const int bottom = static_cast<int>(std::lround(height - std::min(bl.y, tr.y)));
    empty_ = right <= left || bottom <= top;
    const SDL_Rect area{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer_, &area);
    set_ = true;
  }
  ~ScopedMaskClip() {
    // An earlier clip is not put back, so these scopes must not be nested.
    if (set_) SDL_RenderSetClipRect(renderer_, nullptr);
  }
  ScopedMaskClip(const ScopedMaskClip&) = delete;
  ScopedMaskClip& operator=(const ScopedMaskClip&) = delete;
  bool empty() const { return empty_; }

 private:
  SDL_Renderer* renderer_;
  bool set_ = false;
  bool empty_ = false;
};

// The part of a sprite's uv rectangle that uv (0..1 over the sprite) names.
Rect WithinSprite(const Sprite* sprite, Rect uv) {
  // Without a sprite uv stays as it is. With one it is scaled and shifted: in a sprite that starts
  // at x 0.5 and is 0.25 wide, 0.4 becomes 0.6.
  if (!sprite) return uv;
  const Rect& s = sprite->uvRect;
  return {s.x + uv.x * s.width, s.y + uv.y * s.height, uv.width * s.width, uv.height * s.height};
}

}  // namespace

SdlCanvasRenderer::~SdlCanvasRenderer() {
  // The hook captures this object, so it must not outlive it. Without Install there is nothing to
  // remove.
  if (!hook_) return;
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(*hook_);
}

void SdlCanvasRenderer::Install() {
  // A second hook would draw the canvases twice, and the first one's id would be lost.
  if (hook_) return;
  hook_ = FrameLoop::Current().AddHook(
      FrameStage::Render, [this] { Draw(); }, kRenderOrder);
}

ScreenSize SdlCanvasRenderer::TargetSize() const {
  SDL_Renderer* renderer = draw_.renderer();
  int w = 0;
  int h = 0;
  SDL_RenderGetLogicalSize(renderer, &w, &h);
  // A logical size wins because drawing coordinates are then in its units. Without one, the size
  // is that of the texture being drawn into, or else of the output.
  if (w > 0 && h > 0) return {w, h};
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
  return {w, h};
}

void SdlCanvasRenderer::Draw() {
  CanvasSystem& canvases = Runtime::Current().Get<CanvasSystem>();
  const ScreenSize size = TargetSize();
  // Leaving before SetScreenSize keeps a zero size from reaching the canvas layout.
  if (size.width <= 0 || size.height <= 0) return;
  canvases.SetScreenSize(size);
  canvases.UpdateLayout();
  for (const CanvasSystem::DrawItem& item : canvases.DrawList()) {
    // The negated test drops NaN as well as zero and negative alpha.
    if (!(item.alpha > 0.0f)) continue;
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      DrawImage(*image, item.alpha);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      DrawText(*text, item.alpha);
    }
  }
}

void SdlCanvasRenderer::DrawImage(const Image& image, float alpha) {
  const RectTransform* rect = image.rectTransform();
  if (!rect) return;
  Color tint = image.color();
  tint.a *= alpha;
  if (!(tint.a > 0.0f)) return;
  const ImageGeometry geometry = image.Geometry();
  if (geometry.empty()) return;
  rect->UpdateLayout();
  const CameraProjection camera = ScreenCamera(TargetSize());
  // Under rect masks the image is cut to what they leave, on whole pixels.
  const ScopedMaskClip clip(draw_.renderer(), camera, RectMask2D::WorldClipAbove(image.gameObject()));
  // Masks that leave no whole pixel end the image here, before any draw call.
  if (clip.empty()) return;
  const auto world = [&](Vector2 local) { return Xy(rect->TransformPoint({local.x, local.y, 0})); };
  const std::shared_ptr<const Sprite>& sprite = image.sprite();
  for (const ImageGeometry::Quad& q : geometry.quads) {
    const Rect& l = q.local;
    // Corners run bottom left, bottom right, top right, top left. Each is transformed by itself,
    // so a rotated image stays rotated.
    draw_.DrawQuad(camera,
                   {{world({l.xMin(), l.yMin()}), world({l.xMax(), l.yMin()}), world({l.xMax(), l.yMax()}),
                     world({l.xMin(), l.yMax()})}},
                   sprite, tint, WithinSprite(sprite.get(), q.uv));
  }
  if (geometry.triangles.empty()) return;
  SDL_Texture* texture = draw_.Texture(sprite);
  // SDL fills with plain colour when the texture is null, which suits an image without a sprite. A
  // sprite whose texture is missing is left out, as it would show as a solid shape.
  if (sprite && !texture) return;
  const SDL_Color color = ToSdl(tint);
  const float height = static_cast<float>(camera.screenHeight());
  // One call per triangle: SDL's software renderer copies two triangles that form an axis-aligned
  // rectangle as a rectangle, which a radial fill's full quadrants would be.
  for (std::size_t i = 0; i + 2 < geometry.triangles.size(); i += 3) {
    // The loop's bound ignores one or two leftover points: seven points make two triangles.
    SDL_Vertex v[3];
    for (int k = 0; k < 3; ++k) {
      const Vector2 screen = camera.WorldToScreen(world(geometry.triangles[i + k]));
      // A rectangle of zero size carries a single uv point through the same mapping that the quads
      // use.
      const Rect cell =
          WithinSprite(sprite.get(), {geometry.triangleUvs[i + k].x, geometry.triangleUvs[i + k].y, 0, 0});
      const Vector2 uv{cell.x, cell.y};
      // Both y and v are flipped, since screen and uv count from the bottom here and SDL counts
      // from the top: v 0.25 becomes 0.75.
      v[k] = {{screen.x, height - screen.y}, color, {uv.x, 1.0f - uv.y}};
    }
    SDL_RenderGeometry(draw_.renderer(), texture, v, 3, nullptr, 0);
  }
}

void SdlCanvasRenderer::DrawText(const Text& text, float alpha) {
  const RectTransform* rect = text.rectTransform();
  if (!rect || text.text().empty()) return;
  rect->UpdateLayout();
  const RectMask2D* mask = RectMask2D::Above(text.gameObject());
  if (mask || MeshEffect::AnyOn(text.gameObject())) {
    DrawGlyphMesh(text, alpha, mask);
    return;
  }
  const std::vector<RichTextRun> runs = text.Runs();
  const TextLayout layout = text.Layout();
  const Rect r = rect->rect();
  // Alignments count row by row, three to a row: 5 gives column 1 and row 0.5, so right and
  // middle.
  const int anchor = static_cast<int>(text.alignment());
  const float column = (anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  // With the rectangle's top at 100, its height 100 and a layout 40 high, the middle row puts the
  // block's top at 70.
  const float row = (anchor / 3) * 0.5f;     // 0 upper, 0.5 middle, 1 lower
  // The block's top edge in local units; lines keep their own y below it.
  const float top = r.yMax() - (r.height - layout.height) * row;
  const CameraProjection camera = ScreenCamera(TargetSize());
  const Vector3 scale = rect->lossyScale();
  // A mirrored rectangle has a negative scale, but the text size must be positive. A scale of zero
  // or NaN draws nothing.
  const float unit = std::fabs(scale.y) > 0.0f ? std::fabs(scale.y) : 0.0f;
  if (!(unit > 0.0f)) return;
  for (const TextLayout::Line& line : layout.lines) {
    TextLayout one;
    one.lines.push_back(line);
    one.width = line.width;
    one.height = layout.height;
    const float left = r.xMin() + (r.width - line.width) * column;
    // Texts are set upright: the rectangle's rotation moves where a line starts, not its slant.
    const Vector2 at = Xy(rect->TransformPoint({left, top, 0}));
    draw_.DrawText(camera, one, runs, at, unit, alpha);  // run colours carry the text's own alpha
  }
}

// Relies on DrawText having updated the rectangle's layout already.
void SdlCanvasRenderer::DrawGlyphMesh(const Text& text, float alpha, const RectMask2D* mask) {
  const RectTransform* rect = text.rectTransform();
  const Vector3 scale = rect->lossyScale();
  const CameraProjection camera = ScreenCamera(TargetSize());
  SdlDraw::GlyphStyle style;
  style.pixelScale = camera.PixelsPerUnit() * std::fabs(scale.y);
  style.alpha = alpha;
  if (const std::shared_ptr<Material>& material = text.material(); material && material->shader == kOutlineShader) {
    // The width is in the text's local units and becomes whole pixels: 2 at a pixel scale of 1.5
    // gives 3.
    style.outlineTexels =
        static_cast<int>(std::lround(material->properties.GetInt("_OutlineWidth") * style.pixelScale));
    style.outlineColor = material->properties.GetColor("_OutlineColor", Color::White());
  }
  if (mask) {
    const auto* maskRect = dynamic_cast<const RectTransform*>(&mask->gameObject().transform());
    const std::optional<Rect> area = RectMask2D::WorldClipAbove(text.gameObject());
    // Masked text without a known clip area is not drawn at all, as it would otherwise show
    // outside its mask.
    if (!maskRect || !area) return;
    const float height = static_cast<float>(camera.screenHeight());
    const Vector2 bl = camera.WorldToScreen({area->xMin(), area->yMin()});
    const Vector2 tr = camera.WorldToScreen({area->xMax(), area->yMax()});
    style.clip = true;
    // Unlike the image clip, these edges stay fractional.
    style.clipLeft = std::min(bl.x, tr.x);
    style.clipRight = std::max(bl.x, tr.x);
    style.clipTop = height - std::max(bl.y, tr.y);
    style.clipBottom = height - std::min(bl.y, tr.y);
    // Softness is in the mask's own units, so the mask's scale applies and not the text's, with x
    // and y kept apart. At one pixel per unit, a softness of 10 under a mask scaled by 0.5 fades
    // over 5 pixels.
    const float maskScale = camera.PixelsPerUnit() * std::fabs(maskRect->lossyScale().x);
    style.softX = mask->softness().x * maskScale;
    style.softY = mask->softness().y * camera.PixelsPerUnit() * std::fabs(maskRect->lossyScale().y);
  }
  GlyphMesh mesh = text.BuildGlyphMesh();
  // The whole transform is applied to each vertex, so glyphs on this path turn with the rectangle,
  // unlike the upright lines of DrawText.
  for (UIVertex& v : mesh.vertices) v.position = rect->TransformPoint(v.position);
  draw_.DrawGlyphs(camera, mesh, style);
}

}  // namespace engine
