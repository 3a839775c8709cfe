/*
 * Places a circle in the world by mapping its centre and scaling its radius, then answers point
 * and ray tests there without inverting the map.
 */
#include "engine/physics2d/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The scale is the longer of (a, b) and (c, d): with lengths 2 and 3 a radius of 0.5 becomes 1.5.
void CircleCollider2D::Placed(const Transform::Matrix& toWorld, Vector2& centre, float& radius) const {
  const Vector2 o = offset();
  const Vector3 c = toWorld.MultiplyPoint({o.x, o.y, 0.0f});
  centre = {c.x, c.y};
  const float scale = std::max(std::hypot(toWorld.a, toWorld.b), std::hypot(toWorld.c, toWorld.d));
  radius = radius_ * scale;
}

bool CircleCollider2D::ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const {
  // Squared lengths throughout: a tap is tested against every tile, so no root is taken.
  const Vector2 o = offset();
  const Vector3 c = toWorld.MultiplyPoint({o.x, o.y, 0.0f});
  const float scale2 =
      std::max(toWorld.a * toWorld.a + toWorld.b * toWorld.b, toWorld.c * toWorld.c + toWorld.d * toWorld.d);
  const float dx = world.x - c.x;
  const float dy = world.y - c.y;
  return dx * dx + dy * dy <= radius_ * radius_ * scale2;
}

// Takes the nearer root, the entry point. From (-5, 0) along (1, 0) at a unit circle on the
// origin, b = -5 and c = 24 give a discriminant of 1 and t = 4, with normal (-1, 0).
bool CircleCollider2D::RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction,
                                    float maxDistance, float& distance, Vector2& normal) const {
  Vector2 centre;
  float radius = 0.0f;
  Placed(toWorld, centre, radius);
  if (!(radius > 0.0f)) return false;
  // |origin + t d - centre| = radius with |d| = 1: t² + 2 b t + c = 0.
  const Vector2 m = origin - centre;
  const float b = Vector2::Dot(m, direction);
  const float c = Vector2::Dot(m, m) - radius * radius;
  const float discriminant = b * b - c;
  // With the origin outside, b above 0 means the circle lies behind the ray.
  if (b > 0.0f || discriminant < 0.0f) return false;
  const float t = -b - std::sqrt(discriminant);
  if (!(t >= 0.0f) || t > maxDistance) return false;
  distance = t;
  const Vector2 at = origin + direction * t - centre;
  normal = at / radius;
  return true;
}

}  // namespace engine
