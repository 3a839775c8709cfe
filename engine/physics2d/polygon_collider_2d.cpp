/*
 * Stores closed outlines as point lists and tests them by the even-odd rule for points and by the
 * nearest edge crossing for rays. Each change to the outlines rebuilds a bounding box that lets
 * point tests give up early.
 */
#include "engine/physics2d/polygon_collider_2d.h"

#include <algorithm>
#include <limits>

#include "engine/physics2d/polygon_geometry.h"

namespace engine {

void PolygonCollider2D::SetPathCount(int count) {
  paths_.resize(static_cast<size_t>(std::max(count, 0)));
  UpdateBounds();
}

void PolygonCollider2D::SetPath(int index, std::span<const Vector2> points) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= paths_.size()) paths_.resize(static_cast<size_t>(index) + 1);
  paths_[static_cast<size_t>(index)].assign(points.begin(), points.end());
  UpdateBounds();
}

// The span views the stored points, so a later change to the paths can leave it dangling.
std::span<const Vector2> PolygonCollider2D::GetPath(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= paths_.size()) return {};
  return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPoints(std::span<const Vector2> points) {
  paths_.resize(1);
  paths_[0].assign(points.begin(), points.end());
  UpdateBounds();
}

void PolygonCollider2D::UpdateBounds() {
  // The box starts inside out, so the first point sets both corners, and with no points at all a
  // point query falls outside it.
  constexpr float kBig = std::numeric_limits<float>::max();
  boundsMin_ = {kBig, kBig};
  boundsMax_ = {-kBig, -kBig};
  for (const auto& path : paths_)
    for (Vector2 p : path) {
      boundsMin_ = {std::min(boundsMin_.x, p.x), std::min(boundsMin_.y, p.y)};
      boundsMax_ = {std::max(boundsMax_.x, p.x), std::max(boundsMax_.y, p.y)};
    }
}

bool PolygonCollider2D::ContainsWorld(const Transform::Matrix& toWorld, Vector2 world) const {
  const Vector3 at = toWorld.Inverse().MultiplyPoint({world.x, world.y, 0.0f});
  const Vector2 local = Vector2{at.x, at.y} - offset();
  // The offset is already taken off here, so the bounds hold raw path points and SetOffset needs
  // no rebuild.
  if (local.x < boundsMin_.x || local.x > boundsMax_.x || local.y < boundsMin_.y || local.y > boundsMax_.y)
    return false;
  // A point in an outer path and in a hole flips this twice and ends outside.
  bool inside = false;
  for (const auto& path : paths_)
    if (geometry::ContainsPoint(path, local)) inside = !inside;
  return inside;
}

bool PolygonCollider2D::RaycastWorld(const Transform::Matrix& toWorld, Vector2 origin, Vector2 direction,
                                     float maxDistance, float& distance, Vector2& normal) const {
  const Vector2 shift = offset();
  const auto map = [&](Vector2 p) {
    const Vector3 w = toWorld.MultiplyPoint({p.x + shift.x, p.y + shift.y, 0.0f});
    return Vector2{w.x, w.y};
  };
  bool found = false;
  for (const auto& path : paths_) {
    // Once a path is hit, later ones are searched only up to that distance, and a tie keeps the
    // earlier path.
    const auto hit = geometry::RaycastOutline(std::span<const Vector2>(path), map, origin, direction,
                                              found ? distance : maxDistance);
    if (!hit || (found && hit->distance >= distance)) continue;
    found = true;
    distance = hit->distance;
    normal = hit->normal;
  }
  return found;
}

}  // namespace engine
