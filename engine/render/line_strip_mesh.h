// The triangles of a line strip of a given width: two vertices per point, offset along the mitred
// normal, coloured per point. Plain geometry, so line drawing can be checked without a renderer.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct LineStripMesh {
  std::vector<Vector2> positions;
  std::vector<Color> colors;
  std::vector<int> indices;  // triangles, three indices each

  // colors: one per point, or fewer (the last given colour, white when none, fills the rest).
  // Repeated points are dropped, so no normal is taken of a zero-length segment; fewer than two
  // distinct points or a width that is not positive give an empty mesh. Sharp corners keep their
  // mitre to at most four half-widths, so a fold-back does not spike across the screen.
  static LineStripMesh Build(std::span<const Vector2> points, std::span<const Color> colors, float width);
  // The same into this mesh, reusing its storage: a drawer that keeps one mesh for every strip stops
  // allocating once the buffers have reached the longest strip.
  void Rebuild(std::span<const Vector2> points, std::span<const Color> pointColors, float width);

 private:
  // The distinct points and their colours, kept as scratch between builds.
  std::vector<Vector2> kept_;
  std::vector<Color> keptColors_;
};

}  // namespace engine
