#include "engine/render/line_strip_mesh.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kMinSegment = 1e-6f;
constexpr float kMaxMitre = 4.0f;

Vector2 Normal(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  const float length = d.Magnitude();
  return {-d.y / length, d.x / length};
}

}  // namespace

LineStripMesh LineStripMesh::Build(std::span<const Vector2> points, std::span<const Color> colors, float width) {
  LineStripMesh mesh;
  if (!(width > 0.0f) || !std::isfinite(width)) return mesh;
  std::vector<Vector2> kept;
  std::vector<Color> keptColors;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!kept.empty() && Vector2::Distance(kept.back(), p) < kMinSegment) continue;
    kept.push_back(p);
    keptColors.push_back(i < colors.size() ? colors[i] : (colors.empty() ? Color::White() : colors.back()));
  }
  if (kept.size() < 2) return mesh;

  const float half = width * 0.5f;
  const std::size_t n = kept.size();
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 offset;
    if (i == 0) {
      offset = Normal(kept[0], kept[1]) * half;
    } else if (i == n - 1) {
      offset = Normal(kept[n - 2], kept[n - 1]) * half;
    } else {
      const Vector2 a = Normal(kept[i - 1], kept[i]);
      const Vector2 b = Normal(kept[i], kept[i + 1]);
      const Vector2 sum = a + b;
      const float sumLength = sum.Magnitude();
      if (sumLength < kMinSegment) {
        offset = a * half;  // the strip turns straight back
      } else {
        const Vector2 mitre = sum / sumLength;
        const float cosHalfAngle = Vector2::Dot(mitre, a);
        offset = mitre * std::min(half / cosHalfAngle, half * kMaxMitre);
      }
    }
    mesh.positions.push_back(kept[i] + offset);
    mesh.positions.push_back(kept[i] - offset);
    mesh.colors.push_back(keptColors[i]);
    mesh.colors.push_back(keptColors[i]);
  }
  for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
    const int l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * i + 2, r1 = 2 * i + 3;
    mesh.indices.insert(mesh.indices.end(), {l0, r0, l1, l1, r0, r1});
  }
  return mesh;
}

}  // namespace engine
