/*
 * Tests points and rays against a rectangle, points in the object's local space and rays in world
 * space, so ray distances stay in world units.
 */
#include "engine/physics2d/box_collider_2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/physics2d/polygon_geometry.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) { size_ = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)}; }

// Needs a map with an inverse; OverlapPoint turns away collapsed ones first. With size 2 by 1 and
// offset (3, 0), local point (3.9, 0.4) becomes (0.9, 0.4), within 1 and 0.5, so it is inside; the
// edges count as inside.
bool BoxCollider2D::ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const {
  const Vector3 at = toWorld.Inverse().MultiplyPoint({world.x, world.y, 0.0f});
  const Vector2 local = Vector2{at.x, at.y} - offset();
  return std::fabs(local.x) <= size_.x * 0.5f && std::fabs(local.y) <= size_.y * 0.5f;
}

bool BoxCollider2D::RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction, float maxDistance,
                                 float& distance, Vector2& normal) const {
  const Vector2 h = size_ * 0.5f;
  const Vector2 o = offset();
  const std::array<Vector2, 4> corners{
      {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}}};
  const auto map = [&](Vector2 p) {
    const Vector3 w = toWorld.MultiplyPoint({p.x, p.y, 0.0f});
    return Vector2{w.x, w.y};
  };
  const auto hit = geometry::RaycastOutline(std::span<const Vector2>(corners), map, origin, direction, maxDistance);
  if (!hit) return false;
  distance = hit->distance;
  normal = hit->normal;
  return true;
}

}  // namespace engine
