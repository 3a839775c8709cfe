// The world draw pass: every active sprite, line renderer and particle system drawn through the main camera into an
// SDL renderer's current target, ordered by sorting order, then farther (greater z) first, then the
// order renderers were first enabled. Install() runs it on the frame loop's Render stage.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/frame_loop.h"
#include "engine/render/mask_clip.h"
#include "engine/render/particle_system.h"

namespace engine {

class Camera;
class Renderer;
class SpriteRenderer;

class WorldRenderer {
 public:
  // The SDL renderer is not owned and must outlive this.
  explicit WorldRenderer(SDL_Renderer* renderer);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Draws every frame from the frame loop's Render stage, after the hooks added before it.
  void Install();

  // One pass: sets the main camera's pixel size to the target's (the logical size when one is set),
  // clears to its background colour and draws. Without a main camera nothing is drawn.
  void Draw();

  // The renderers of the last pass in drawing order.
  const std::vector<Renderer*>& lastOrder() const { return order_; }
  SdlDraw& sdlDraw() { return draw_; }

 private:
  void DrawRenderer(const Camera& camera, Renderer& renderer);
  // The active sprite masks' outlines in the camera's space, once per pass.
  void PrepareMasks(const Camera& camera);
  // A sprite that meets the masks: only its pieces inside (or outside) them.
  void DrawMaskedSprite(const CameraProjection& view, const SpriteRenderer& sprite,
                        const std::array<Vector2, 4>& corners, Color tint);

  struct Entry {
    Renderer* renderer;
    float z;
  };

  SdlDraw draw_;
  std::vector<Renderer*> order_;
  MaskClip maskClip_;
  std::vector<Vector2> maskOutline_;
  // Kept between passes, so that a frame's draw reuses their storage.
  std::vector<Entry> entries_;
  std::vector<Vector3> linePoints_;
  std::vector<Color> lineColors_;
  std::vector<Vector2> lineViewPoints_;
  std::vector<ParticleQuad> particleQuads_;
  FrameLoop::HookId hook_ = 0;
};

}  // namespace engine
