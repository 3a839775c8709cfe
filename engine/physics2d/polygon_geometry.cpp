#include "engine/physics2d/polygon_geometry.h"

#include <cmath>

namespace engine::geometry {

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool ContainsPoint(std::span<const Vector2> outline, Vector2 point) {
  const size_t n = outline.size();
  if (n < 3) return false;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = outline[i];
    const Vector2 b = outline[j];
    // Half-open in y, so a vertex on the ray's line counts for one of its edges only, and a flat edge
    // (a repeated vertex among them) for none.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    const float x = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
    if (point.x < x) inside = !inside;
  }
  return inside;
}

std::optional<EdgeHit> RaycastEdge(Vector2 a, Vector2 b, Vector2 origin, Vector2 direction, float maxDistance) {
  const Vector2 edge = b - a;
  const float length = edge.Magnitude();
  if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  const float denominator = Cross(direction, edge);
  // Parallel (or nearly): the ray meets the neighbouring edges at this edge's ends instead.
  if (std::fabs(denominator) <= 1e-9f * length) return std::nullopt;
  const Vector2 toA = a - origin;
  const float t = Cross(toA, edge) / denominator;
  const float s = Cross(toA, direction) / denominator;
  if (!(t >= 0.0f) || t > maxDistance || s < 0.0f || s > 1.0f) return std::nullopt;
  Vector2 normal{edge.y / length, -edge.x / length};
  if (Vector2::Dot(normal, direction) > 0.0f) normal = -normal;
  return EdgeHit{t, normal};
}

}  // namespace engine::geometry
