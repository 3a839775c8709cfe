// Gives the image on its object a two-colour gradient, horizontal or vertical, from a two-texel
// texture: the sprite spans from the first texel's centre to the second's (a pure blend), and the
// offsets stretch it into the flat start or end colour.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace qylvane {

class SimpleGradiate : public engine::Behaviour {
 public:
  // Scene data.
  bool isHorizontal = true;
  engine::Color startColor = engine::Color::White();
  engine::Color endColor = engine::Color::Black();
  float startOffset = 0.0f;
  float endOffset = 0.0f;

  void SetColor(engine::Color start, engine::Color end);

 protected:
  void Start() override { Apply(); }

 private:
  void Apply();
};

}  // namespace qylvane
