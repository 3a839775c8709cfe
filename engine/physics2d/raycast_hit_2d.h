// What a 2D ray cast found: the collider it met first, where, the outward normal of the edge it met
// (facing back along the ray), and how far along the ray. An empty hit (no collider) tests false.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;
  float distance = 0.0f;
  // The distance as a fraction of the ray's length (0 for an unbounded ray).
  float fraction = 0.0f;

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
