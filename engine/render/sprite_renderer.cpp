/*
 * Converts a sprite's pixel size to local units: 200 pixels at 100 per unit give 2.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Vector2 SpriteRenderer::localSize() const {
  if (!sprite_ || !(sprite_->pixelsPerUnit > 0)) return {};
  return {sprite_->width / sprite_->pixelsPerUnit, sprite_->height / sprite_->pixelsPerUnit};
}

}  // namespace engine
