/*
 * Checks what becomes visible at the moment of engine::Destroy and what waits for later frames.
 * Refs, parent links and guarded callbacks react inside the call when there is no delay; with a
 * delay, they hold until the frame in which it falls due. The parameterised suite takes refs to a
 * parent, its child and a component, destroys the parent and reads all three after a number of
 * frames. The other tests cover detaching, callbacks, the transform and scene handles.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::TestWorld;

struct Marker : engine::Behaviour {};

// What a ref taken before Destroy reads, and when.
struct RefCase {
  const char* name;
  double delay;
  // Zero means the refs are read straight after the Destroy call, with no frame in between.
  int framesBeforeCheck;
  bool objectAlive;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name for a
// failing parameter instead of its raw bytes.
void PrintTo(const RefCase& c, std::ostream* os) { *os << c.name; }

class RefsAfterDestroy : public ::testing::TestWithParam<RefCase> {};

TEST_P(RefsAfterDestroy, ReadNullFromTheMomentOfDestruction) {
  const RefCase& c = GetParam();
  // Eighths of a second add up exactly in binary: a delay of 0.5 is still pending after three
  // frames (0.375) and due in the fourth (0.5).
  TestWorld world(0.125);
  auto& parent = world.Create("parent");
  auto& child = world.Create("child", &parent);
  Ref<GameObject> parentRef = parent, childRef = child;
  Ref<Marker> componentRef = child.AddComponent<Marker>();
  // Only the parent is named, yet the child and its component must go with it.
  engine::Destroy(&parent, c.delay);
  world.StepFrames(c.framesBeforeCheck);
  EXPECT_EQ(static_cast<bool>(parentRef), c.objectAlive);
  EXPECT_EQ(static_cast<bool>(childRef), c.objectAlive);
  EXPECT_EQ(static_cast<bool>(componentRef), c.objectAlive);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefsAfterDestroy,
                         ::testing::Values(RefCase{"AtOnceBeforeAnyFrame", 0, 0, false},
                                           RefCase{"AfterTheFrameFreedIt", 0, 2, false},
                                           RefCase{"DelayedNotYetDue", 0.5, 3, true},
                                           RefCase{"DelayedDueAtTheFourthFrame", 0.5, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Destroy, TheObjectLeavesItsParentAtOnce) {
  TestWorld world;
  auto& parent = world.Create("parent");
  auto& child = world.Create("child", &parent);
  world.Create("sibling", &parent);
  engine::Destroy(&child);
  // No frame has run yet, so the child list itself must have shrunk during the call.
  ASSERT_EQ(parent.children().size(), 1u);
  EXPECT_EQ(parent.children()[0]->name(), "sibling");
  world.Step();
  // The parent and the sibling remain once the frame is over.
  EXPECT_EQ(engine::World::Current().objectCount(), 2u);
}

TEST(Destroy, ACallbackGuardedByADestroyedObjectDoesNothing) {
  TestWorld world;
  auto& marker = world.Create("o").AddComponent<Marker>();
  int calls = 0;
  auto callback = engine::Guarded(&marker, [&](int n) { calls += n; });
  callback(2);
  engine::Destroy(&marker);
  // The guard drops this call, so the total stays at 2 instead of reaching 7.
  callback(5);
  EXPECT_EQ(calls, 2);
}

TEST(Destroy, TheTransformCannotBeDestroyedAlone) {
  TestWorld world;
  auto& o = world.Create("o");
  // The request is refused with a logged error, and the object keeps its transform.
  engine::Destroy(&o.transform());
  EXPECT_FALSE(o.transform().IsDestroyed());
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Cannot destroy the Transform of 'o'"));
}

TEST(Destroy, ObjectsMadeAtRunTimeJoinTheSceneForNewObjects) {
  TestWorld world;
  engine::World::Current().SetSceneForNewObjects(7);
  auto& root = world.Create("root");
  auto& child = world.Create("child", &root);
  EXPECT_EQ(root.sceneHandle(), 7);
  EXPECT_EQ(child.sceneHandle(), 7);
}

}  // namespace
