// The level's drawing material, made in code once per runtime: small generated sprites for the notes,
// hold bodies, judge rings, backgrounds and hit effects, and the shared note and hit-effect materials
// whose colour the themes set. The pooled renderers outlive a level scene, so what they share lives as
// long as they do.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace qylvane {

class LevelRenderAssets {
 public:
  static LevelRenderAssets& Current();
  LevelRenderAssets();

  // A rounded bar, white, tinted by the note material.
  std::shared_ptr<const engine::Sprite> tap;
  // A thinner chevron bar in its own warm colour, so that drags read apart from taps.
  std::shared_ptr<const engine::Sprite> drag;
  // A rounded bar with a bright core.
  std::shared_ptr<const engine::Sprite> holdHead;
  // One unit tall, stretched along the hold by its parent's y scale.
  std::shared_ptr<const engine::Sprite> holdBody;
  // A circle outline.
  std::shared_ptr<const engine::Sprite> ring;
  // A white square of one unit, for backgrounds and flashes.
  std::shared_ptr<const engine::Sprite> solid;
  // A soft-edged circle outline of one unit across, the hit effects' ring.
  std::shared_ptr<const engine::Sprite> hitRing;
  // A small soft dot, the hit effects' particle.
  std::shared_ptr<const engine::Sprite> spark;

  // The notes' colour outside and inside the challenge-time mask ("_Color").
  std::shared_ptr<engine::Material> noteOutsideMaterial;
  std::shared_ptr<engine::Material> noteInsideMaterial;
  // The hit effects' colour ("_Color"): the theme's user-interface colour.
  std::shared_ptr<engine::Material> hitFxMaterial;
};

}  // namespace qylvane
