// A collider shaped by one or more closed outlines in its object's space (convex or not, either
// winding). With several paths a point is inside when an odd number of them hold it, so an inner path
// cuts a hole. The outlines are copied in; a point repeated in a row is harmless.
#pragma once

#include <span>
#include <vector>

#include "engine/physics2d/collider_2d.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  // Adds empty paths or drops the last ones; never below 0.
  void SetPathCount(int count);
  // Path `index`, made (with empty paths before it) when there are fewer.
  void SetPath(int index, std::span<const Vector2> points);
  // The points of a path; empty for an index without one.
  std::span<const Vector2> GetPath(int index) const;
  // Path 0 alone, the others dropped.
  void SetPoints(std::span<const Vector2> points);

 protected:
  bool ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const override;
  bool RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction, float maxDistance,
                    float& distance, Vector2& normal) const override;

 private:
  std::vector<std::vector<Vector2>> paths_;
  // The paths' bounds in local space (offset included): a point query outside them is answered
  // without walking the edges.
  Vector2 boundsMin_{};
  Vector2 boundsMax_{};
  void UpdateBounds();
};

}  // namespace engine
