// The plane geometry that the colliders share: whether a point lies inside an outline (any winding,
// concave outlines included) and where a ray first crosses an outline's edges. Edges of no length (a
// vertex given twice) are passed over, so no normal is ever made from them.
#pragma once

#include <optional>
#include <span>

#include "engine/core/math.h"

namespace engine::geometry {

// The even-odd rule: a point is inside when a ray from it crosses the outline an odd number of times.
// Points exactly on an edge may fall either way.
bool ContainsPoint(std::span<const Vector2> outline, Vector2 point);

struct EdgeHit {
  float distance = 0.0f;
  // Unit length, on the side the ray came from.
  Vector2 normal;
};

// The nearest crossing of the ray (origin, unit direction) with an edge of the closed outline at no
// more than maxDistance; none when it meets no edge. `map` places each vertex (local to world).
template <class Map>
std::optional<EdgeHit> RaycastOutline(std::span<const Vector2> outline, const Map& map, Vector2 origin,
                                      Vector2 direction, float maxDistance);

// One edge, a to b, in the ray's space; none when it is missed, parallel or has no length.
std::optional<EdgeHit> RaycastEdge(Vector2 a, Vector2 b, Vector2 origin, Vector2 direction, float maxDistance);

template <class Map>
std::optional<EdgeHit> RaycastOutline(std::span<const Vector2> outline, const Map& map, Vector2 origin,
                                      Vector2 direction, float maxDistance) {
  std::optional<EdgeHit> best;
  const size_t n = outline.size();
  if (n < 2) return best;
  Vector2 previous = map(outline[n - 1]);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 current = map(outline[i]);
    if (auto hit = RaycastEdge(previous, current, origin, direction, best ? best->distance : maxDistance))
      if (!best || hit->distance < best->distance) best = hit;
    previous = current;
  }
  return best;
}

}  // namespace engine::geometry
