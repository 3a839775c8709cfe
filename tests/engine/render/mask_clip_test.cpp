// Convex polygons cut by convex masks: the pieces kept inside and outside cover the polygon exactly
// once between them, whatever the windings, and masks that overlap are counted once.
#include "engine/render/mask_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace engine {
namespace {

using Polygon = std::vector<Vector2>;

Polygon Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The corners run counter-clockwise. The polygon lies inside the true circle and covers a little
// less, so expected values must come from Area of the polygon and not from pi * r * r.
Polygon Circle(Vector2 centre, float radius, int sides = 64) {
  Polygon out;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * std::numbers::pi * i / sides;
    out.push_back(
        {centre.x + radius * static_cast<float>(std::cos(a)), centre.y + radius * static_cast<float>(std::sin(a))});
  }
  return out;
}

// Shoelace formula: each edge adds a signed amount, and the sum is twice the area. It is positive
// for a counter-clockwise polygon and negative for a clockwise one, so a piece wound the wrong way
// would lower the total in KeptArea.
float Area(std::span<const Vector2> p) {
  float twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

bool ConvexCounterClockwise(std::span<const Vector2> p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    // The cross product of two edges that follow each other is negative on a right turn. The small
    // tolerance lets rounding pass where the edges are nearly in line.
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-5f) return false;
  }
  return true;
}

// Total area of the pieces kept; every piece convex and counter-clockwise.
float KeptArea(MaskClip& clip, const Polygon& polygon, MaskClip::Keep keep) {
  // Each Clip replaces the pieces of the one before, so one clip can be asked for the inside and
  // then the outside.
  clip.Clip(polygon, keep);
  float total = 0;
  for (int i = 0; i < clip.pieceCount(); ++i) {
    EXPECT_TRUE(ConvexCounterClockwise(clip.piece(i))) << "piece " << i;
    total += Area(clip.piece(i));
  }
  return total;
}

TEST(MaskClip, ThePiecesInsideAndOutsideSplitThePolygonByTheMasks) {
  const float circle = Area(Circle({0, 0}, 0.5f));
  struct Case {
    std::string name;
    std::vector<Polygon> masks;
    float inside;
  };
  // The square is 2 by 2, area 4. The overlapping masks are 1.5 by 1.5 each and share a 1 by 1
  // middle, so they cover 2.25 + 2.25 - 1 = 3.5. The corner circle leaves exactly a quarter inside
  // because 64 sides divide evenly by four.
  const std::vector<Case> cases{
      {"a circle in the middle", {Circle({0, 0}, 0.5f)}, circle},
      {"a mask far away", {Box(5, 5, 6, 6)}, 0.0f},
      {"a mask over all of it", {Box(-2, -2, 2, 2)}, 4.0f},
      {"a mask over its right half", {Box(0, -2, 2, 2)}, 2.0f},
      {"a circle over its corner", {Circle({1, 1}, 0.5f)}, circle / 4},
      {"two masks that overlap", {Box(-1, -1, 0.5f, 0.5f), Box(-0.5f, -0.5f, 1, 1)}, 2.25f + 2.25f - 1.0f},
      {"a mask inside another", {Box(-2, -2, 2, 2), Circle({0, 0}, 0.5f)}, 4.0f},
      {"a clockwise mask", {{{0, 2}, {2, 2}, {2, -2}, {0, -2}}}, 2.0f},
  };
  const Polygon square = Box(-1, -1, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskClip clip;
    for (const Polygon& mask : c.masks) clip.AddMask(mask);
    const float inside = KeptArea(clip, square, MaskClip::Keep::Inside);
    const float outside = KeptArea(clip, square, MaskClip::Keep::Outside);
    EXPECT_NEAR(inside, c.inside, 1e-4f);
    // A gap between the pieces would make the sum less than 4, and an overlap would make it more.
    EXPECT_NEAR(inside + outside, 4.0f, 1e-4f) << "inside and outside cover the polygon once";
    // The same polygon wound the other way gives the same cut.
    EXPECT_NEAR(KeptArea(clip, Polygon(square.rbegin(), square.rend()), MaskClip::Keep::Inside), c.inside, 1e-4f);
  }
}

TEST(MaskClip, WithoutAMaskInTheWayNothingIsInsideAndAllOfItIsOutside) {
  MaskClip clip;
  const Polygon square = Box(-1, -1, 1, 1);
  clip.Clip(square, MaskClip::Keep::Inside);
  EXPECT_EQ(clip.pieceCount(), 0);
  clip.Clip(square, MaskClip::Keep::Outside);
  // Keeping the outside with no masks gives the polygon back as a single piece, and keptWhole
  // tells the caller that nothing was cut.
  ASSERT_EQ(clip.pieceCount(), 1);
  EXPECT_TRUE(clip.keptWhole());

  clip.AddMask(Box(3, 3, 4, 4));
  clip.Clip(square, MaskClip::Keep::Outside);
  EXPECT_TRUE(clip.keptWhole()) << "a mask whose bounds miss the polygon leaves it whole";
  // A mask of no area masks nothing.
  clip.ClearMasks();
  // The three points lie on one line. Such a mask is dropped as it is added, so the count stays 0.
  clip.AddMask(Polygon{{0, 0}, {1, 1}, {2, 2}});
  EXPECT_EQ(clip.maskCount(), 0);
}

}  // namespace
}  // namespace engine
