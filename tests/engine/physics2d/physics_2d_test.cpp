#include "engine/physics2d/physics_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics2d/box_collider_2d.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/physics2d/polygon_collider_2d.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

// A "U" opening upwards: 6 wide, 4 high, with a notch 2 wide and 3 deep cut from the top. The notch
// makes the outline concave; a ray dropped into it meets the notch's floor, not the outer top.
const std::vector<Vector2> kU = {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}};

class Physics2DTest : public ::testing::Test {
 protected:
  PolygonCollider2D& Polygon(const std::vector<Vector2>& outline, Vector3 at = {}) {
    GameObject& o = world.Create("outline");
    o.transform().SetPosition(at);
    PolygonCollider2D& c = o.AddComponent<PolygonCollider2D>();
    c.SetPoints(outline);
    return c;
  }
  CircleCollider2D& Circle(Vector2 at, float radius, int layer) {
    GameObject& o = world.Create("tile");
    o.transform().SetPosition({at.x, at.y, 0});
    CircleCollider2D& c = o.AddComponent<CircleCollider2D>();
    c.SetRadius(radius);
    c.SetLayer(layer);
    return c;
  }
  static bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

  testing::TestWorld world;
  Physics2D& physics = Physics2D::Current();
};

TEST_F(Physics2DTest, PointQueriesFollowAConcaveOutline) {
  Polygon(kU);
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {
      {{1, 3}, true},       // left arm
      {{5, 3}, true},       // right arm
      {{3, 0.5f}, true},    // the floor under the notch
      {{3, 2}, false},      // inside the notch: within the bounds, outside the shape
      {{3, 3.9f}, false},   // the notch's mouth
      {{7, 2}, false},      // beside the shape
      {{-0.1f, 2}, false},  // just left of it
  };
  for (const Case& c : cases) {
    const Collider2D* hit = physics.OverlapPoint(c.point);
    EXPECT_EQ(hit != nullptr, c.inside) << c.point.x << ", " << c.point.y;
  }
}

TEST_F(Physics2DTest, ARayIntoTheNotchMeetsItsFloorWithAnUpwardNormal) {
  Polygon(kU);
  const RaycastHit2D hit = physics.Raycast({3, 10}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit.distance, 9.0f);
  EXPECT_FLOAT_EQ(hit.point.x, 3.0f);
  EXPECT_FLOAT_EQ(hit.point.y, 1.0f);
  EXPECT_FLOAT_EQ(hit.normal.x, 0.0f);
  EXPECT_FLOAT_EQ(hit.normal.y, 1.0f);

  // From inside the notch sideways: the notch's wall faces back toward the ray whatever the winding.
  const RaycastHit2D wall = physics.Raycast({3, 2}, {1, 0});
  ASSERT_TRUE(wall);
  EXPECT_FLOAT_EQ(wall.distance, 1.0f);
  EXPECT_FLOAT_EQ(wall.normal.x, -1.0f);
  EXPECT_FLOAT_EQ(wall.normal.y, 0.0f);
}

TEST_F(Physics2DTest, ARayMeetingARepeatedVertexGetsAUnitNormalNeverNaN) {
  // The square's top-right corner is given twice: its zero-length edge must not make the normal.
  const std::vector<Vector2> square = {{0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}};
  Polygon(square);
  const Vector2 rays[][2] = {
      {{4, 4}, {-1, -1}},  // straight at the repeated corner
      {{2, 5}, {0, -1}},   // down the right edge's line onto the corner
      {{5, 2}, {-1, 0}},   // along the top edge's line onto the corner
      {{3, 1}, {-1, 0}},   // the right edge, below the corner
  };
  for (const auto& ray : rays) {
    const RaycastHit2D hit = physics.Raycast(ray[0], ray[1]);
    ASSERT_TRUE(hit) << ray[0].x << ", " << ray[0].y;
    EXPECT_TRUE(Finite(hit.normal));
    EXPECT_NEAR(hit.normal.Magnitude(), 1.0f, 1e-5f);
    EXPECT_LT(Vector2::Dot(hit.normal, ray[1]), 0.0f) << "the normal faces the ray";
  }
  EXPECT_NE(physics.OverlapPoint({1.9f, 1.9f}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({2.1f, 1.9f}), nullptr);
}

TEST_F(Physics2DTest, QueriesSeeATransformMovedEarlierInTheSameFrame) {
  PolygonCollider2D& u = Polygon(kU);
  world.Step();
  ASSERT_NE(physics.OverlapPoint({1, 3}), nullptr);
  // The outline moves 10 to the right and doubles: no frame passes before the next queries.
  u.transform().SetPosition({10, 0, 0});
  u.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(physics.OverlapPoint({1, 3}), nullptr);
  EXPECT_NE(physics.OverlapPoint({12, 6}), nullptr);
  const RaycastHit2D hit = physics.Raycast({16, 20}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit.distance, 18.0f);  // the notch's floor at y = 2
}

TEST_F(Physics2DTest, LayersFilterTheQueriesAndTheLastEnabledColliderIsFoundFirst) {
  Polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
  CircleCollider2D& tile = Circle({1, 1}, 0.5f, Physics2D::kUILayer);
  CircleCollider2D& lock = Circle({1, 1}, 0.2f, Physics2D::kUILayer);
  const uint32_t ui = physics.GetMask({"UI"});
  const uint32_t outline = physics.GetMask({"Default"});

  EXPECT_EQ(physics.OverlapPoint({1, 1}, ui), &lock);
  EXPECT_EQ(physics.OverlapPoint({1.4f, 1}, ui), &tile);
  EXPECT_NE(physics.OverlapPoint({1, 1}, outline), nullptr);
  EXPECT_NE(physics.OverlapPoint({1, 1}, outline), &tile);
  EXPECT_EQ(physics.OverlapPoint({3, 3}, ui), nullptr);

  lock.SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint({1, 1}, ui), &tile);
  tile.gameObject().SetActive(false);
  EXPECT_EQ(physics.OverlapPoint({1, 1}, ui), nullptr);
  EXPECT_EQ(physics.GetMask({"no such layer"}), 0u);
  EXPECT_EQ(physics.NameToLayer("UI"), Physics2D::kUILayer);
}

TEST_F(Physics2DTest, RaysStopAtTheirLengthAndStartInsideAtDistanceZero) {
  Polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_FALSE(physics.Raycast({5, 1}, {-1, 0}, 2.5f));
  const RaycastHit2D reached = physics.Raycast({5, 1}, {-2, 0}, 4.0f);  // the direction need not be unit
  ASSERT_TRUE(reached);
  EXPECT_FLOAT_EQ(reached.distance, 3.0f);
  EXPECT_FLOAT_EQ(reached.fraction, 0.75f);
  EXPECT_FLOAT_EQ(reached.normal.x, 1.0f);

  const RaycastHit2D inside = physics.Raycast({1, 1}, {0, 3});
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_FLOAT_EQ(inside.normal.y, -1.0f);
  EXPECT_FALSE(physics.Raycast({5, 1}, {0, 0})) << "no direction, no ray";
}

TEST_F(Physics2DTest, CirclesAndBoxesAnswerRaysWithTheirOwnNormals) {
  Circle({0, 0}, 1.0f, Physics2D::kDefaultLayer).transform().SetLocalScale({2, 1, 1});  // radius 2
  const RaycastHit2D circle = physics.Raycast({5, 0}, {-1, 0});
  ASSERT_TRUE(circle);
  EXPECT_FLOAT_EQ(circle.distance, 3.0f);
  EXPECT_FLOAT_EQ(circle.normal.x, 1.0f);

  GameObject& o = world.Create("box");
  o.transform().SetPosition({0, 10, 0});
  o.transform().SetLocalRotationZ(90);
  BoxCollider2D& box = o.AddComponent<BoxCollider2D>();
  box.SetSize({4, 2});  // turned: 2 wide, 4 high
  EXPECT_TRUE(box.OverlapPoint({0.9f, 11.9f}));
  EXPECT_FALSE(box.OverlapPoint({1.1f, 10}));
  const RaycastHit2D hit = physics.Raycast({0, 20}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, &box);
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
}

TEST_F(Physics2DTest, AnOutlineOfTwoPointsHoldsNothingAndIsNeverHit) {
  // One song leaves the outline as two points at the centre.
  Polygon({{0, 0}, {0, 0}});
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(physics.Raycast({1, 0}, {-1, 0}));
}

}  // namespace
}  // namespace engine
