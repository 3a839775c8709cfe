// Draws a sprite as a quad centred on its transform, sprite pixels / pixels-per-unit world units in
// size, tinted by its colour times the material's colour, optionally mirrored.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  // The quad's size in local units (zero without a sprite).
  Vector2 localSize() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
