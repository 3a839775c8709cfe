// The hexagonal layout: the spiral of cells and the outline with its cut corners and roof.
#include "songselect/grid/hex_layout_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics2d/polygon_geometry.h"

namespace qylvane {
namespace {

using engine::Vector2;

void ExpectNear(Vector2 actual, Vector2 expected, const char* what, size_t index) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " " << index;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " " << index;
}

// The outline before the corner cut, rebuilt from the cut one: each cut corner is the meeting point of
// its two neighbouring edges, which is where the pair of cut points' lines cross.
struct LayoutCase {
  const char* name;
  int count;
  bool special;
  std::vector<std::pair<int, Vector2>> cells;
  size_t outlineSize;
  // Points that must be in the outline, in this order, starting at `firstOutlineIndex`.
  size_t firstOutlineIndex;
  std::vector<Vector2> outlinePoints;
};

TEST(HexLayoutGroup, PlacesCellsAndOutlineAsTheExamplesShow) {
  const float h = 0.8660254f;
  // 8 levels: before the cut (1.3856, -0.8), (0, -1.6), (-1.3856, -0.8), (-1.3856, 0.8), (0.866, 2.1),
  // (1.3856, 1.8); after it the first corner's pair lies 0.3 along its edges.
  const Vector2 a{1.3856f, -0.8f}, b{0.0f, -1.6f}, f{1.3856f, 1.8f};
  const auto along = [](Vector2 from, Vector2 to) { return from + HexLayoutGroup::Unit(to - from) * 0.3f; };
  const std::vector<LayoutCase> cases = {
      {"seven levels: one full ring",
       7,
       false,
       {{0, {0, 0}}, {1, {h, 0.5f}}, {2, {h, -0.5f}}, {3, {0, -1}}, {4, {-h, -0.5f}}, {5, {-h, 0.5f}}, {6, {0, 1}}},
       12,
       0,
       {along(Vector2{1.6f * h, 0.8f}, Vector2{0, 1.6f}), along(Vector2{1.6f * h, 0.8f}, Vector2{1.6f * h, -0.8f})}},
      {"eight levels: ring one and cell seven",
       8,
       false,
       {{7, {h, 1.5f}}, {6, {0, 1}}},
       12,
       0,
       {along(a, f), along(a, b), along(b, a), along(b, Vector2{-1.3856f, -0.8f})}},
      {"thirty-eight with the special level",
       38,
       true,
       {{19, {h, 2.5f}}, {36, {0, 3}}, {37, {0, 4}}},
       14,
       10,
       {{-0.5196f, 4.3f}, {-0.2598f, 4.45f}, {0.2598f, 4.45f}, {0.5196f, 4.3f}}},
      {"one level", 1, false, {{0, {0, 0}}}, 2, 0, {{0, 0}, {0, 0}}},
      {"two levels with the special level",
       2,
       true,
       {{0, {0, 0}}, {1, {0, 0.4f}}},
       4,
       0,
       {{-0.5196f, 0.7f}, {-0.2598f, 0.85f}, {0.2598f, 0.85f}, {0.5196f, 0.7f}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    HexLayoutGroup layout;
    layout.InstantiateCells(c.count, c.special);
    for (const auto& [index, position] : c.cells) ExpectNear(layout.GetPosition(index), position, "cell", index);
    const auto& outline = layout.GetKeyPoints();
    ASSERT_EQ(outline.size(), c.outlineSize);
    for (size_t i = 0; i < c.outlinePoints.size(); ++i)
      ExpectNear(outline[c.firstOutlineIndex + i], c.outlinePoints[i], "outline", c.firstOutlineIndex + i);
  }
}

TEST(HexLayoutGroup, TheSpiralRunsRingByRingWithNeighboursOneApart) {
  HexLayoutGroup layout;
  layout.InstantiateCells(61, false);
  // Rings 1 to 4 are full: cell k of ring i lies at distance between i·√3/2 and i of the centre, and
  // consecutive cells within a ring are one apart.
  for (int k = 1; k < 61; ++k) {
    int ring = 1;
    while (3 * ring * (ring + 1) < k) ++ring;
    const float r = layout.GetPosition(k).Magnitude();
    EXPECT_GE(r, ring * 0.866f - 1e-3f) << k;
    EXPECT_LE(r, ring + 1e-3f) << k;
    if (k > 1 && k != 3 * ring * (ring - 1) + 1) {
      EXPECT_NEAR(engine::Vector2::Distance(layout.GetPosition(k), layout.GetPosition(k - 1)), 1.0f, 1e-3f) << k;
    }
  }
}

TEST(HexLayoutGroup, EveryOutlineIsFiniteAndHoldsItsCellsFromOneFullRingOn) {
  for (bool special : {false, true}) {
    for (int count = 0; count <= 80; ++count) {
      HexLayoutGroup layout;
      layout.InstantiateCells(count, special);
      for (const Vector2 p : layout.GetKeyPoints())
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << count << " " << special;
      // From one full ring on, every cell lies inside the outline.
      // (The special level comes only after full rings; an outline that ends mid-ring under it is open.)
      if (count < 7 || special) continue;
      for (int k = 0; k < count; ++k) {
        EXPECT_TRUE(engine::geometry::ContainsPoint(layout.GetKeyPoints(), layout.GetPosition(k)))
            << count << " " << special << " cell " << k;
      }
    }
  }
}

}  // namespace
}  // namespace qylvane
