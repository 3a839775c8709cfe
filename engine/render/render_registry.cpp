/*
 * Keeps raw pointers to cameras, renderers and masks in the order they were added; adding one
 * again leaves its single entry in place. Entries are not owned, so each component must take
 * itself out before it dies.
 */
#include "engine/render/render_registry.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"

namespace engine {

RenderRegistry& RenderRegistry::Current() { return Runtime::Current().Get<RenderRegistry>(); }

Camera* RenderRegistry::mainCamera() const {
  for (Camera* camera : cameras_)
    if (camera->isMain()) return camera;
  return nullptr;
}

void RenderRegistry::Add(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void RenderRegistry::Remove(Camera& camera) { std::erase(cameras_, &camera); }

void RenderRegistry::Add(Renderer& renderer) {
  if (std::find(renderers_.begin(), renderers_.end(), &renderer) == renderers_.end()) renderers_.push_back(&renderer);
}

void RenderRegistry::Remove(Renderer& renderer) {
  // Pools disable and re-enable often; the newest entries are the likeliest to go.
  auto it = std::find(renderers_.rbegin(), renderers_.rend(), &renderer);
  // A reverse iterator's base() lies one past its element, hence the extra step: with B found in
  // {A, B, C}, base() is at C and next(it).base() at B, the one to erase.
  if (it != renderers_.rend()) renderers_.erase(std::next(it).base());
}

void RenderRegistry::Add(SpriteMask& mask) {
  if (std::find(masks_.begin(), masks_.end(), &mask) == masks_.end()) masks_.push_back(&mask);
}

void RenderRegistry::Remove(SpriteMask& mask) { std::erase(masks_, &mask); }

}  // namespace engine
