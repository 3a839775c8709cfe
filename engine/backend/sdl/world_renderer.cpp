/*
 * Draws one frame of the world through the main camera: it clears the target, outlines the masks,
 * sorts the enabled renderers and hands each to the SDL drawing helper as a quad, particles or a
 * line strip. Points are brought into the camera's space here, and the projection to pixels is
 * passed along with them. The mask clipper and the member vectors are shared scratch state,
 * refilled as the pass goes, so PrepareMasks has to run before a masked sprite is drawn.
 */
#include "engine/backend/sdl/world_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/sdl_particle_draw.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

// Clamping comes first because a value outside 0 to 255 does not fit the byte. 0.5 becomes 127.5,
// which lround takes to 128.
Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(Clamp01(channel) * 255.0f)); }

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

}  // namespace

WorldRenderer::WorldRenderer(SDL_Renderer* renderer) : draw_(renderer) {}

// The hook captures this object, so it must leave the loop before the object goes. The runtime or
// its loop may already be gone at shutdown, so both are looked up in ways that can return null.
WorldRenderer::~WorldRenderer() {
  if (hook_ == 0) return;
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(hook_);
}

void WorldRenderer::Install() {
  if (hook_ == 0) hook_ = FrameLoop::Current().AddHook(FrameStage::Render, [this] { Draw(); });
}

void WorldRenderer::Draw() {
  // Cleared before the camera check, so that lastOrder() is empty after a pass without a camera.
  order_.clear();
  Camera* camera = Camera::main();
  if (!camera) return;
  SDL_Renderer* sdl = draw_.renderer();
  // With a logical size set, draw coordinates are logical pixels and SDL scales them to the output.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(sdl, &w, &h);
  if (w <= 0 || h <= 0) {
    CameraProjection target = draw_.FitToTarget({});
    w = target.screenWidth(), h = target.screenHeight();
  }
  camera->SetPixelSize(w, h);

  Color background = camera->backgroundColor();
  SDL_SetRenderDrawColor(sdl, ToByte(background.r), ToByte(background.g), ToByte(background.b), ToByte(background.a));
  SDL_RenderClear(sdl);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  PrepareMasks(*camera);

  // Room for as many renderers as the registry has had at once, so that the pass's lists grow only
  // when the registry's own does, not each time more of its renderers show.
  const auto& renderers = RenderRegistry::Current().renderers();
  std::vector<Entry>& entries = entries_;
  entries.clear();
  entries.reserve(renderers.capacity());
  order_.reserve(renderers.capacity());
  for (Renderer* r : renderers)
    if (r->isActiveAndEnabled()) entries.push_back({r, r->transform().position().z});
  // Registration order settles ties because std::sort does not keep equal elements in place, and
  // overlapping sprites could otherwise swap between frames. With sorting orders 0, 0, 1 and z 1,
  // 5, 9, the second is drawn first, then the first, then the third.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.renderer->sortingOrder() != b.renderer->sortingOrder())
      return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    if (a.z != b.z) return a.z > b.z;
    return a.renderer->registrationOrder() < b.renderer->registrationOrder();
  });
  for (const Entry& e : entries) {
    order_.push_back(e.renderer);
    DrawRenderer(*camera, *e.renderer);
  }
  draw_.ReleaseUnusedTextures();
}

void WorldRenderer::PrepareMasks(const Camera& camera) {
  maskClip_.ClearMasks();
  const Transform::Matrix toView = camera.transform().worldToLocalMatrix();
  const float pixelsPerUnit = camera.viewProjection().PixelsPerUnit();
  for (SpriteMask* mask : RenderRegistry::Current().masks()) {
    if (!mask->isActiveAndEnabled()) continue;
    mask->Outline(toView * mask->transform().localToWorldMatrix(), pixelsPerUnit, maskOutline_);
    maskClip_.AddMask(maskOutline_);
  }
}

void WorldRenderer::DrawMaskedSprite(const CameraProjection& view, const SpriteRenderer& sprite,
                                     const std::array<Vector2, 4>& corners, Color tint) {
  const bool inside = sprite.maskInteraction() == SpriteMaskInteraction::VisibleInsideMask;
  // Clip leaves its result in maskClip_, which the lines below read, so it has to run anew for
  // each sprite.
  maskClip_.Clip(corners, inside ? MaskClip::Keep::Inside : MaskClip::Keep::Outside);
  if (maskClip_.keptWhole()) {
    draw_.DrawQuad(view, corners, sprite.sprite(), tint);
    return;
  }
  draw_.DrawQuadPieces(view, corners, maskClip_, sprite.sprite(), tint);
}

void WorldRenderer::DrawRenderer(const Camera& camera, Renderer& renderer) {
  const CameraProjection view = camera.viewProjection();
  const Transform::Matrix toView = camera.transform().worldToLocalMatrix();
  const Color tint = renderer.materialColor();

  if (auto* sprite = dynamic_cast<SpriteRenderer*>(&renderer)) {
    if (!sprite->sprite()) return;
    // The quad is centred on the local origin. A 2 by 1 sprite starts at (-1, -0.5); with flipX
    // left is 1, so the same image corner lands at (1, -0.5).
    Vector2 half = sprite->localSize() * 0.5f;
    float left = sprite->flipX() ? half.x : -half.x;
    float bottom = sprite->flipY() ? half.y : -half.y;
    const Transform::Matrix toViewFromLocal = toView * sprite->transform().localToWorldMatrix();
    auto corner = [&](float x, float y) { return Flat(toViewFromLocal.MultiplyPoint({x, y, 0})); };
    // Mirroring swaps which corner receives which part of the image.
    std::array<Vector2, 4> corners{corner(left, bottom), corner(-left, bottom), corner(-left, -bottom),
                                   corner(left, -bottom)};
    if (sprite->maskInteraction() != SpriteMaskInteraction::None) {
      DrawMaskedSprite(view, *sprite, corners, sprite->color() * tint);
      return;
    }
    draw_.DrawQuad(view, corners, sprite->sprite(), sprite->color() * tint);
    return;
  }
  if (auto* particles = dynamic_cast<ParticleSystem*>(&renderer)) {
    DrawParticles(draw_, view, toView, *particles, tint, particleQuads_);
    return;
  }
  if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) {
    if (line->positionCount() < 2) return;
    std::vector<Vector3>& world = linePoints_;
    std::vector<Color>& colors = lineColors_;
    std::vector<Vector2>& points = lineViewPoints_;
    line->WorldPositions(world);
    line->PointColors(world, colors);
    points.clear();
    for (Vector3 p : world) points.push_back(Flat(toView.MultiplyPoint(p)));
    for (Color& c : colors) c = c * tint;
    // The width is in world units; a scaled camera sees it scaled like everything else.
    float cameraScale = std::fabs(camera.transform().lossyScale().y);
    // Under a camera scaled by 2, a width of 0.2 becomes 0.1 in its space. A zero scale gives zero
    // width instead of a division by zero.
    float width = cameraScale > 0 ? line->width() / cameraScale : 0.0f;
    draw_.DrawLineStrip(view, points, colors, width);
  }
}

}  // namespace engine
