// A collider shaped as a rectangle of `size` local units centred on its object's origin plus the
// offset, turned and scaled with the object.
#pragma once

#include "engine/physics2d/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  // Negative sizes count as 0.
  void SetSize(Vector2 size);

 protected:
  bool ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const override;
  bool RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction, float maxDistance,
                    float& distance, Vector2& normal) const override;

 private:
  Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
