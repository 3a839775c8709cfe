// The base of the 2D colliders: a shape on a named layer (Physics2D's layers), placed by its object's
// transform plus an offset, that point queries and ray casts find while it is active and enabled. The
// shape is read through the transform's world map at the moment of the query, so a move made earlier
// in the frame is seen at once.
#pragma once

#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics2d/raycast_hit_2d.h"

namespace engine {

class Collider2D : public Component {
 public:
  // A layer index of Physics2D (0, "Default", unless set); values outside 0..31 are refused.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Moves the shape within its object's space.
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset) { offset_ = offset; }

  // Whether a world point lies inside the shape (the even-odd rule for outlines).
  bool OverlapPoint(Vector2 world) const;
  // The ray (world origin, any non-zero direction) against this shape alone. A ray that starts inside
  // meets it at once: distance 0, the normal facing back along the ray.
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                       float distance = std::numeric_limits<float>::infinity()) const;

 protected:
  Collider2D() = default;
  void OnEnable() override;
  void OnDisable() override;

  // Whether the shape, placed by `toWorld` (a map with area), holds a world point.
  virtual bool ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const = 0;
  // The first crossing of the shape's edge by a ray in world space with a unit direction; the
  // inside start is handled by Raycast.
  virtual bool RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction, float maxDistance,
                            float& distance, Vector2& normal) const = 0;

 private:
  int layer_ = 0;
  Vector2 offset_{};
};

}  // namespace engine
