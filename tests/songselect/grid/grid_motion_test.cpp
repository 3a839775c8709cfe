// The grid's drag, glide, reflection and tap rules over a plain outline, one frame at a time on a
// 1080 x 1920 screen (192 pixels to a world unit) at 64 frames a second.
#include "songselect/grid/grid_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plain_grid_space.h"

namespace qylvane {
namespace {

using engine::Vector2;

constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;
constexpr float kDt = 1.0f / 64.0f;
constexpr float kPixelsPerUnit = 192.0f;
const Vector2 kCentre{540.0f, 960.0f};

class Finger {
 public:
  Finger(GridMotion& motion, GridSpace& space) : motion_(motion), space_(space) {}
  // The finger at a position (world units from the screen centre) for one frame.
  void At(Vector2 world, float dt = kDt, bool overUI = false) {
    const GridTouch touch{7, kCentre + world * kPixelsPerUnit, false, overUI};
    motion_.MoveList(std::span<const GridTouch>(&touch, 1), dt, kWidth, kHeight, space_);
  }
  void Up(int frames = 1) {
    for (int i = 0; i < frames; ++i) motion_.MoveList({}, kDt, kWidth, kHeight, space_);
  }
  // Frames without touches until the glide ends (at most a few seconds).
  void Settle() {
    for (int i = 0; i < 1000 && motion_.inLerp(); ++i) Up();
  }

 private:
  GridMotion& motion_;
  GridSpace& space_;
};

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

TEST(GridMotion, TravelOverATenthOfAUnitIsADragAndLessIsATap) {
  struct Case {
    const char* name;
    std::vector<Vector2> path;
    bool tap;
  };
  const std::vector<Case> cases = {
      {"still finger", {{0.5f, 0.25f}, {0.5f, 0.25f}}, true},
      {"0.09 away", {{0.5f, 0.25f}, {0.59f, 0.25f}}, true},
      {"0.11 away", {{0.5f, 0.25f}, {0.61f, 0.25f}}, false},
      {"out 0.15 and back", {{0.5f, 0.25f}, {0.5f, 0.40f}, {0.5f, 0.25f}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainGridSpace space(61, false);
    GridMotion motion;
    Finger finger(motion, space);
    for (const Vector2 p : c.path) finger.At(p);
    finger.Up();
    ASSERT_EQ(space.taps.size(), c.tap ? 1u : 0u);
    // The tap is reported where the finger was last, relative to the screen centre.
    if (c.tap) {
      EXPECT_NEAR(space.taps[0].x, c.path.back().x, 1e-4f);
      EXPECT_NEAR(space.taps[0].y, c.path.back().y, 1e-4f);
    }
  }
}

TEST(GridMotion, ADragMovesTheGridWithTheFingerAndGlidesAFurtherSixthOfTheVelocity) {
  PlainGridSpace space(61, false);
  GridMotion motion;
  Finger finger(motion, space);
  finger.At({0, 0});
  finger.At({0.25f, 0});  // the drag begins here
  // Three slow frames, then five at (6, 1.8) units a second: the glide uses the last five only.
  Vector2 p{0.25f, 0};
  for (int i = 0; i < 3; ++i) finger.At(p += Vector2{0.015625f, 0});
  for (int i = 0; i < 5; ++i) finger.At(p += Vector2{0.09375f, 0.028125f});
  const Vector2 released = space.container;
  EXPECT_NEAR(released.x, p.x - 0.25f, 1e-4f);
  EXPECT_NEAR(released.y, p.y, 1e-4f);
  finger.Up();
  EXPECT_TRUE(motion.inLerp());
  finger.Settle();
  EXPECT_NEAR(space.container.x, released.x + 1.0f, 0.006f);
  EXPECT_NEAR(space.container.y, released.y + 0.3f, 0.006f);
  EXPECT_TRUE(space.taps.empty());
}

TEST(GridMotion, AGlideThatLeavesTheOutlineIsMirroredAtItsEdgeAndEndsReflectDistanceInside) {
  // One ring: the outline's left edge is x = -1.3856 in the container's space.
  PlainGridSpace space(7, false);
  GridMotion motion;
  Finger finger(motion, space);
  finger.At({0, 0});
  finger.At({0.125f, 0});
  Vector2 p{0.125f, 0};
  for (int i = 0; i < 5; ++i) finger.At(p += Vector2{0.09375f, 0.028125f});
  finger.Up();
  // Heading for x ≈ 1.47, past the edge at 1.3856.
  ASSERT_GT(motion.lerpTarget().x, 1.4f);
  finger.Settle();
  EXPECT_TRUE(space.OutlineHolds({}));
  // Mirrored at a vertical edge: the horizontal motion turns back, the vertical one is kept.
  EXPECT_LT(motion.direction().x, 0.0f);
  EXPECT_GT(motion.direction().y, 0.0f);
  // The edge it came back through lies reflectDistance behind the centre along the new heading.
  const GridRayHit edge = space.CastOutline({}, motion.direction(), 10.0f);
  ASSERT_TRUE(edge.hit);
  EXPECT_NEAR(edge.distance, motion.reflectDistance, 0.01f);
}

TEST(GridMotion, ADragReleasedOffTheOutlineIsSentBackInside) {
  PlainGridSpace space(7, false);
  GridMotion motion;
  Finger finger(motion, space);
  finger.At({0, 0});
  finger.At({0.5f, 0});
  finger.At({2.5f, 0});  // the centre is now 0.6 off the left edge
  ASSERT_FALSE(space.OutlineHolds({}));
  finger.Up();
  finger.Settle();
  EXPECT_TRUE(space.OutlineHolds({}));
  EXPECT_NEAR(space.container.x, 1.3856f - motion.reflectDistance, 0.01f);
}

TEST(GridMotion, ADragWithoutAVelocitySampleStaysWhereTheFingerLifted) {
  PlainGridSpace space(61, false);
  GridMotion motion;
  Finger finger(motion, space);
  // A fling, cut short by the next drag, leaves a far target behind.
  finger.At({0, 0});
  finger.At({0.25f, 0});
  finger.At({0.5f, 0});
  finger.Up(2);
  const Vector2 oldTarget = motion.lerpTarget();
  // That drag begins in the frame before the finger lifts: no sample was taken.
  finger.At({0, 0});
  finger.At({0, -0.5f});
  const Vector2 lifted = space.container;
  finger.Up();
  finger.Settle();
  EXPECT_NEAR(space.container.x, lifted.x, 0.006f);
  EXPECT_NEAR(space.container.y, lifted.y, 0.006f);
  EXPECT_GT(Vector2::Distance(oldTarget, lifted), 1.0f);
}

TEST(GridMotion, AFrameWithoutTimeGivesNoVelocity) {
  PlainGridSpace space(61, false);
  GridMotion motion;
  Finger finger(motion, space);
  finger.At({0, 0});
  finger.At({0.25f, 0});
  finger.At({0.5f, 0}, 0.0f);
  finger.At({0.75f, 0});
  finger.Up();
  EXPECT_TRUE(Finite(motion.lerpTarget()));
  finger.Settle();
  EXPECT_TRUE(Finite(space.container));
  // Only the timed frame counted: 0.25 in 1/64 s is 16 units a second, a glide of 16/6.
  EXPECT_NEAR(space.container.x, 0.5f + 16.0f / 6.0f, 0.006f);
}

TEST(GridMotion, AFingerHeldAtStartOrStartingOverTheInterfaceNeverDrivesTheGrid) {
  PlainGridSpace space(61, false);
  GridMotion motion;
  Finger finger(motion, space);
  motion.Start(true);
  finger.At({0, 0});
  finger.At({1, 0});
  finger.Up();
  EXPECT_EQ(space.container, Vector2{});
  EXPECT_TRUE(space.taps.empty());
  EXPECT_FALSE(motion.ignoreFirstTouch());

  finger.At({0, 0}, kDt, true);
  finger.At({1, 0}, kDt, true);
  finger.Up();
  EXPECT_EQ(space.container, Vector2{});
  EXPECT_TRUE(space.taps.empty());

  finger.At({0, 0});
  finger.At({1, 0});
  EXPECT_NEAR(space.container.x, 0.0f, 1e-6f);  // the drag begins: the next frame moves it
  finger.At({1.5f, 0});
  EXPECT_NEAR(space.container.x, 0.5f, 1e-4f);
}

TEST(GridMotion, DegenerateOutlinesGiveFinitePositions) {
  const std::vector<std::pair<int, bool>> grids = {{0, false}, {1, false}, {2, false}, {1, true},
                                                   {2, true},  {3, true},  {8, false}, {9, true}};
  for (const auto& [count, special] : grids) {
    SCOPED_TRACE(count);
    PlainGridSpace space(count, special);
    GridMotion motion;
    Finger finger(motion, space);
    for (const Vector2 step : {Vector2{3, 0}, Vector2{0, -4}, Vector2{-0.01f, 0.01f}}) {
      finger.At({0, 0});
      finger.At(step * 0.5f);
      finger.At(step);
      finger.Up();
      for (int i = 0; i < 200 && motion.inLerp(); ++i) {
        finger.Up();
        ASSERT_TRUE(Finite(space.container));
        ASSERT_TRUE(Finite(motion.direction()));
      }
      finger.At({0.02f, 0});
      finger.Up();
    }
    EXPECT_TRUE(Finite(space.container));
  }
}

}  // namespace
}  // namespace qylvane
