/*
 * Builds a triangle strip of even width around a polyline. Rebuild first filters the points, then
 * sets a left and a right vertex at each one kept, and finally joins neighbouring pairs with two
 * triangles. The filtered points and colours live in members, so their storage is reused by the
 * next call.
 */
#include "engine/render/line_strip_mesh.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kMinSegment = 1e-6f;
constexpr float kMaxMitre = 4.0f;

// The unit vector to the left of the direction of travel: going along +x it is (0, 1). The points
// must differ, which the spacing check in Rebuild ensures.
Vector2 Normal(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  const float length = d.Magnitude();
  return {-d.y / length, d.x / length};
}

}  // namespace

LineStripMesh LineStripMesh::Build(std::span<const Vector2> points, std::span<const Color> colors, float width) {
  LineStripMesh mesh;
  mesh.Rebuild(points, colors, width);
  return mesh;
}

void LineStripMesh::Rebuild(std::span<const Vector2> points, std::span<const Color> pointColors, float width) {
  positions.clear();
  colors.clear();
  indices.clear();
  // The negated test also catches a NaN width. The mesh has been cleared by now, so it stays
  // empty.
  if (!(width > 0.0f) || !std::isfinite(width)) return;
  std::vector<Vector2>& kept = kept_;
  std::vector<Color>& keptColors = keptColors_;
  kept.clear();
  keptColors.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Measured from the last point kept, so a run of tiny steps still yields a point once they add
    // up.
    if (!kept.empty() && Vector2::Distance(kept.back(), p) < kMinSegment) continue;
    kept.push_back(p);
    // Indexed by the original `i`, so skipped points do not shift the colours of later ones. A
    // short colour list repeats its last entry.
    keptColors.push_back(i < pointColors.size() ? pointColors[i]
                                                : (pointColors.empty() ? Color::White() : pointColors.back()));
  }
  if (kept.size() < 2) return;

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
      // The two normals cancel out here, so their sum has no direction to normalise.
      if (sumLength < kMinSegment) {
        offset = a * half;  // the strip turns straight back
      } else {
        const Vector2 mitre = sum / sumLength;
        const float cosHalfAngle = Vector2::Dot(mitre, a);
        // Dividing by the cosine keeps both edges half a width from the line: a right-angled turn
        // gives about 1.414 * half. Sharp turns would shoot far out, so the length is capped at 4
        // * half.
        offset = mitre * std::min(half / cosHalfAngle, half * kMaxMitre);
      }
    }
    positions.push_back(kept[i] + offset);
    positions.push_back(kept[i] - offset);
    colors.push_back(keptColors[i]);
    colors.push_back(keptColors[i]);
  }
  for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
    const int l0 = 2 * i, r0 = 2 * i + 1, l1 = 2 * i + 2, r1 = 2 * i + 3;
    // Point i owns vertices 2i (left) and 2i + 1 (right). The first segment gives 0, 1, 2 and 2,
    // 1, 3, which share an edge and wind the same way.
    indices.insert(indices.end(), {l0, r0, l1, l1, r0, r1});
  }
}

}  // namespace engine
