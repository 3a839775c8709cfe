// Round shapes as sprites made in code: the canvas renderer draws rectangles, so a ring or a dot comes
// from a white texture with soft edges, tinted by its image's colour. Made once per runtime.
#pragma once

#include <memory>

#include "engine/render/sprite.h"

namespace qylvane {

class RoundSprite {
 public:
  // A ring whose inner radius is `inner` of the outer one; 0 makes a dot.
  static std::shared_ptr<const engine::Sprite> Make(const char* name, float inner);
  // The disc button's ring (a band of 0.12 of the ring's size) and a dot.
  static const std::shared_ptr<const engine::Sprite>& Ring();
  static const std::shared_ptr<const engine::Sprite>& Dot();
};

}  // namespace qylvane
