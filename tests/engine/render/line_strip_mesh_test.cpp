/*
 * Checks the triangles built around a line of points with a given width. Each distinct point gives
 * a pair of vertices, one on each side, and each segment between two pairs gives two triangles.
 * The tests cover straight runs, a mitred corner and input that has no usable direction.
 */
#include "engine/render/line_strip_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

TEST(LineStripMesh, AStraightStripHasTwoVerticesPerPointOffsetByHalfTheWidth) {
  const std::vector<Vector2> points{{0, 0}, {4, 0}, {8, 0}};
  const std::vector<Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const LineStripMesh mesh = LineStripMesh::Build(points, colors, 2.0f);
  ASSERT_EQ(mesh.positions.size(), 6u);
  // The left side of the direction comes first in each pair, so point 1 owns vertices 2 and 3, and
  // vertex 4 belongs to point 2.
  EXPECT_EQ(mesh.positions[2], (Vector2{4, 1}));
  EXPECT_EQ(mesh.positions[3], (Vector2{4, -1}));
  EXPECT_EQ(mesh.colors[4], (Color{0, 0, 1, 1}));
  // Two segments, two triangles each, three indices per triangle: 12.
  EXPECT_EQ(mesh.indices.size(), 12u);
}

TEST(LineStripMesh, ARightAngleCornerIsMitred) {
  const std::vector<Vector2> points{{0, 0}, {4, 0}, {4, 4}};
  // The corner's offset is (-1, 1) rather than a unit vector, which keeps both arms 2 wide.
  // Without colours the vertices are white.
  const LineStripMesh mesh = LineStripMesh::Build(points, {}, 2.0f);
  ASSERT_EQ(mesh.positions.size(), 6u);
  EXPECT_NEAR(mesh.positions[2].x, 3.0f, 1e-5f);  // inner corner
  EXPECT_NEAR(mesh.positions[2].y, 1.0f, 1e-5f);
  EXPECT_NEAR(mesh.positions[3].x, 5.0f, 1e-5f);  // outer corner
  EXPECT_NEAR(mesh.positions[3].y, -1.0f, 1e-5f);
  EXPECT_EQ(mesh.colors[0], Color::White());
}

TEST(LineStripMesh, RepeatedPointsFewPointsAndNoWidthGiveNoNaN) {
  const std::vector<Vector2> repeated{{1, 1}, {1, 1}, {3, 1}, {3, 1}};
  const LineStripMesh mesh = LineStripMesh::Build(repeated, {}, 1.0f);
  // Neighbours that are equal count once, so four points become two and give four vertices.
  ASSERT_EQ(mesh.positions.size(), 4u);
  for (Vector2 p : mesh.positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // The two directions are opposite and sum to zero, so a plain mitre would divide by zero.
  const std::vector<Vector2> foldBack{{0, 0}, {2, 0}, {0, 0}};
  for (Vector2 p : LineStripMesh::Build(foldBack, {}, 1.0f).positions)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(LineStripMesh::Build(std::vector<Vector2>{{1, 1}, {1, 1}}, {}, 1.0f).indices.empty());
  EXPECT_TRUE(LineStripMesh::Build(std::vector<Vector2>{{0, 0}, {1, 1}}, {}, 0.0f).indices.empty());
}

}  // namespace
}  // namespace engine
