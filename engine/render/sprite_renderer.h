// Draws a sprite as a quad centred on its transform, sprite pixels / pixels-per-unit world units in
// size, tinted by its colour times the material's colour, optionally mirrored, and optionally only
// inside or only outside the sprite masks (SpriteMask).
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

// How a sprite meets the sprite masks: not at all, seen only inside the union of the active masks
// (nothing without one), or seen only outside every mask (all of it without one).
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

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
  SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
  void SetMaskInteraction(SpriteMaskInteraction interaction) { maskInteraction_ = interaction; }

  // The quad's size in local units (zero without a sprite).
  Vector2 localSize() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

}  // namespace engine
