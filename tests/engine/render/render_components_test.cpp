/*
 * Checks the components that draw, and the pools that lend objects, inside a test world. Cameras
 * map points through their whole chain of parents, and the main one is looked up afresh as cameras
 * come and go. Renderers share a material until one of them asks for its own. Line renderers turn
 * stored points into world points, then into colours by length. Pools build items from a
 * registered template, lend them, and take them back parked and inactive.
 */
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/object_pools.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

TEST(Camera, MapsWorldAndScreenThroughItsTransform) {
  testing::TestWorld world;
  GameObject& rig = world.Create("rig");
  rig.transform().SetLocalPosition({4, 8, -10});
  // The camera keeps its default place under the rig, so its position (4, 8, -10) comes wholly
  // from the parent.
  Camera& camera = world.Create("camera", &rig).AddComponent<Camera>();
  camera.SetOrthographicSize(4);
  // 128 pixels over a height of 2 * 4 units.
  camera.SetPixelSize(64, 128);  // 16 pixels per unit

  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  // The screen centre is (32, 64). The point (5, 10, 0) is 1 right and 2 up, so 32 + 16 = 48 and
  // 64 + 32 = 96. The third value is the distance in front of the camera: 0 - (-10) = 10.
  for (const Case& c : {Case{{4, 8, 0}, {32, 64, 10}}, Case{{5, 10, 0}, {48, 96, 10}}, Case{{2, 4, -10}, {0, 0, 0}}}) {
    Vector3 s = camera.WorldToScreenPoint(c.world);
    EXPECT_EQ(s.x, c.screen.x);
    EXPECT_EQ(s.y, c.screen.y);
    EXPECT_EQ(s.z, c.screen.z);
    Vector3 back = camera.ScreenToWorldPoint(c.screen);
    EXPECT_EQ(back.x, c.world.x);
    EXPECT_EQ(back.y, c.world.y);
    EXPECT_EQ(back.z, c.world.z);
  }

  // A rig scaled by 2 shows twice as much: the point twice as far out lands where the near one did.
  rig.transform().SetLocalScale({2, 2, 1});
  Vector3 s = camera.WorldToScreenPoint({6, 12, 0});
  EXPECT_EQ(s.x, 48);
  EXPECT_EQ(s.y, 96);
}

TEST(Camera, TheMainCameraIsTheFirstEnabledOneMarkedMain) {
  testing::TestWorld world;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& overlay = world.Create("overlay").AddComponent<Camera>();
  // Made first but not marked, so it must be passed over here and must not step in at the end,
  // when it is the one camera left.
  overlay.SetMain(false);
  Camera& first = world.Create("first").AddComponent<Camera>();
  Camera& second = world.Create("second").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  // No frame is stepped before the check, so a destroyed camera has to drop out at once.
  Destroy(&second.gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Renderer, MaterialClonesTheSharedOneOnFirstAccessOnly) {
  testing::TestWorld world;
  auto shared = std::make_shared<Material>();
  shared->name = "Note";
  shared->properties.SetColor(Renderer::kColorProperty, {1, 0, 0, 1});
  auto& a = world.Create("a").AddComponent<SpriteRenderer>();
  auto& b = world.Create("b").AddComponent<SpriteRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  // The first access puts a private copy in place of the shared material on this renderer alone.
  // From then on sharedMaterial returns that copy too.
  Material& own = a.material();
  own.properties.SetColor(Renderer::kColorProperty, {0, 0, 1, 1});
  EXPECT_EQ(&a.material(), &own) << "a second access returns the same copy";
  EXPECT_EQ(own.name, "Note (Instance)");
  EXPECT_EQ(a.sharedMaterial().get(), &own);
  EXPECT_EQ(shared->properties.GetColor(Renderer::kColorProperty), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.materialColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(a.materialColor(), (Color{0, 0, 1, 1}));

  // Changing the shared material reaches every renderer still sharing it.
  shared->properties.SetColor(Renderer::kColorProperty, {0, 1, 0, 1});
  EXPECT_EQ(b.materialColor(), (Color{0, 1, 0, 1}));
  // Sharing again lets go of the private copy. The test holds no owner of it, so own must not be
  // used from here on.
  a.SetSharedMaterial(shared);
  EXPECT_EQ(a.materialColor(), (Color{0, 1, 0, 1}));
  // After sharing again, the next access copies afresh: the copy starts from the shared material as it
  // is now, and changing it leaves the shared one and its other users alone.
  Material& again = a.material();
  EXPECT_EQ(again.properties.GetColor(Renderer::kColorProperty), (Color{0, 1, 0, 1}));
  EXPECT_NE(a.sharedMaterial(), shared);
  again.properties.SetColor(Renderer::kColorProperty, {1, 1, 0, 1});
  EXPECT_EQ(a.materialColor(), (Color{1, 1, 0, 1}));
  EXPECT_EQ(shared->properties.GetColor(Renderer::kColorProperty), (Color{0, 1, 0, 1}));
  EXPECT_EQ(b.materialColor(), (Color{0, 1, 0, 1}));
  // A renderer that was given no material reads as white.
  EXPECT_EQ(world.Create("c").AddComponent<LineRenderer>().materialColor(), Color::White());
}

TEST(LineRenderer, LocalPointsFollowTheTransformAndColoursRunByLength) {
  testing::TestWorld world;
  GameObject& o = world.Create("line");
  o.transform().SetLocalPosition({1, 1, 0});
  o.transform().SetLocalScale({2, 2, 1});
  auto& line = o.AddComponent<LineRenderer>();
  std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};
  line.SetPositions(points);
  line.SetStartColor({0, 0, 0, 1});
  line.SetEndColor({1, 1, 1, 1});
  line.SetUseWorldSpace(false);
  // Local points are scaled by 2, then moved by (1, 1): (1, 0) becomes (3, 1) and (1, 3) becomes
  // (3, 7).
  std::vector<Vector3> w = line.WorldPositions();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[1], (Vector3{3, 1, 0}));
  EXPECT_EQ(w[2], (Vector3{3, 7, 0}));
  // Lengths are measured on the points passed in. In world units the segments are 2 and 6 long, so
  // the middle point is at 2 / 8 = 0.25, although it is the second of three.
  std::vector<Color> colors = line.PointColors(w);
  EXPECT_EQ(colors[1], (Color{0.25f, 0.25f, 0.25f, 1})) << "2 of 8 units along";
  EXPECT_EQ(colors[2], (Color{1, 1, 1, 1}));

  line.SetUseWorldSpace(true);
  // Changing the space doesn't convert the stored points; they are now read as world points just
  // as they were set.
  EXPECT_EQ(line.WorldPositions()[2], (Vector3{1, 3, 0}));
  line.SetPosition(5, {9, 9, 9});  // outside the count: ignored
  // A negative count is taken as 0.
  line.SetPositionCount(-1);
  EXPECT_EQ(line.positionCount(), 0);
}

class ObjectPoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder counts the items made, which lets a test tell a reused item from a new one. It
    // captures the fixture, so it must not run once the fixture is gone.
    Templates::Current().Register("marker", [this](GameObject& root) {
      root.AddComponent<SpriteRenderer>();
      ++made;
    });
  }
  testing::TestWorld world;
  int made = 0;
};

TEST_F(ObjectPoolsTest, PoolsLendParkedItemsAndGrowWhenEmpty) {
  ObjectPools& pools = ObjectPools::Current();
  // Both items are built here, before anyone asks for one.
  pools.Define("markers", "marker", 2);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(pools.IdleCount("markers"), 2);

  GameObject& parent = world.Create("parent");
  GameObject* a = pools.Get("markers", &parent);
  GameObject* b = pools.Get("markers", &parent);
  GameObject* c = pools.Get("markers", &parent);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(made, 3) << "the third item is made on demand";
  EXPECT_EQ(pools.CreatedCount("markers"), 3);
  EXPECT_EQ(c->parent(), &parent);
  EXPECT_TRUE(c->activeInHierarchy());

  // Spoils the transform on purpose: the next Get has to hand the item out with scale 1 and
  // position 0.
  b->transform().SetLocalScale({0, 0, 0});
  b->transform().SetLocalPosition({5, 5, 5});
  EXPECT_TRUE(pools.Return(*b));
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_NE(b->parent(), &parent);
  // If a second return were accepted, the same item would be idle twice and could be lent to two
  // users.
  EXPECT_FALSE(pools.Return(*b)) << "returned twice";
  EXPECT_EQ(pools.IdleCount("markers"), 1);

  GameObject* again = pools.Get("markers", &parent);
  EXPECT_EQ(again, b) << "an idle item is lent before a new one is made";
  EXPECT_EQ(again->transform().localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(again->transform().localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolsTest, UnknownPoolsStrangersAndDestroyedItemsAreRefused) {
  ObjectPools& pools = ObjectPools::Current();
  EXPECT_EQ(pools.Get("nothing", nullptr), nullptr);
  EXPECT_TRUE(world.log().Contains("No object pool named 'nothing'"));
  GameObject& stranger = world.Create("stranger");
  pools.Define("markers", "marker");
  EXPECT_FALSE(pools.Return(stranger));

  GameObject* lent = pools.Get("markers", nullptr);
  ASSERT_NE(lent, nullptr);
  Destroy(lent);
  // The object is marked as destroyed but can still be reached until the world steps, and the pool
  // must refuse it already. After the step below the pointer must not be used.
  EXPECT_FALSE(pools.Return(*lent));
  world.Step();
  EXPECT_EQ(pools.CreatedCount("markers"), 0);
  EXPECT_NE(pools.Get("markers", nullptr), nullptr) << "a new item replaces the destroyed one";

  // A missing template shows up when an item is asked for, as a null pointer that callers must
  // check.
  pools.Define("broken", "no such template");
  EXPECT_EQ(pools.Get("broken", nullptr), nullptr);
}

}  // namespace
}  // namespace engine
