// The runtime service that knows what is drawable now: every active and enabled renderer, camera and
// sprite mask, and which camera is the main one.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Renderer;
class SpriteMask;

class RenderRegistry {
 public:
  static RenderRegistry& Current();

  // The first enabled camera marked main (Camera::SetMain), in the order cameras were enabled; null
  // when there is none.
  Camera* mainCamera() const;
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<SpriteMask*>& masks() const { return masks_; }

  // Called by the components themselves as they are enabled and disabled.
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(Renderer& renderer);
  void Remove(Renderer& renderer);
  void Add(SpriteMask& mask);
  void Remove(SpriteMask& mask);
  uint64_t NextOrder() { return ++order_; }

 private:
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<SpriteMask*> masks_;
  uint64_t order_ = 0;
};

}  // namespace engine
