// A collider shaped as a circle about its object's origin plus the offset. Under a scale the circle
// stays round: its radius grows by the larger of the two axis scales.
#pragma once

#include "engine/physics2d/collider_2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  // Negative values count as 0.
  void SetRadius(float radius) { radius_ = radius < 0.0f ? 0.0f : radius; }

 protected:
  bool ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const override;
  bool RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction, float maxDistance,
                    float& distance, Vector2& normal) const override;

 private:
  // The world centre and radius under the map.
  void Placed(const Transform::Matrix& toWorld, Vector2& centre, float& radius) const;
  float radius_ = 0.5f;
};

}  // namespace engine
