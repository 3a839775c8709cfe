// Clips the graphics below it to its rectangle, with soft edges: over `softness` canvas units inside
// each edge the graphics fade out towards the edge (x for the left and right edges, y for the bottom
// and top). The canvas renderer applies the nearest enabled mask above a graphic.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class RectTransform;

class RectMask2D : public Behaviour {
 public:
  Vector2 softness() const { return softness_; }
  // Negative values count as 0.
  void SetSoftness(Vector2 softness);

  // The nearest active and enabled mask on the object or above it; null when there is none.
  static const RectMask2D* Above(const GameObject& object);

 private:
  Vector2 softness_{};
};

}  // namespace engine
