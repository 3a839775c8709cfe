#include "engine/core/routine_memory.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

struct Host : Behaviour {};

Routine Wait(double seconds, int* ended) {
  co_await WaitSeconds(seconds);
  ++*ended;
}

TEST(RoutineMemory, AnEndedRoutinesBlocksServeTheNextRoutine) {
  testing::TestWorld world(0.25);
  Host& host = world.Create("host").AddComponent<Host>();
  RoutineMemory& memory = world.runtime().Get<RoutineMemory>();
  int ended = 0;
  host.StartRoutine(Wait(0.5, &ended), "wait");
  EXPECT_EQ(memory.IdleBlocks(), 0u);
  world.StepFrames(2);
  ASSERT_EQ(ended, 1);
  const size_t idle = memory.IdleBlocks();
  EXPECT_EQ(idle, 2u) << "its frame and its record";

  host.StartRoutine(Wait(0.5, &ended), "wait");
  EXPECT_EQ(memory.IdleBlocks(), 0u);
  world.StepFrames(2);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(memory.IdleBlocks(), idle);
}

TEST(RoutineMemory, BlocksOutlivingTheirRuntimeGoBackToTheHeap) {
  RoutineHandle handle;
  std::optional<Routine> unstarted;
  int ended = 0;
  {
    testing::TestWorld world;
    Host& host = world.Create("host").AddComponent<Host>();
    handle = host.StartRoutine(Wait(10, &ended), "long");
    unstarted = Wait(1, &ended);
    EXPECT_TRUE(handle.IsRunning());
  }
  // The handle keeps the record's block, the unstarted routine its frame: both are freed after the
  // runtime has gone (the sanitizer build checks that nothing is freed twice or left behind).
  EXPECT_FALSE(handle.IsRunning());
  unstarted.reset();
  handle = RoutineHandle();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);

  // Without a runtime, blocks come straight from the heap.
  void* block = RoutineMemory::Allocate(100);
  ASSERT_NE(block, nullptr);
  RoutineMemory::Free(block);
}

}  // namespace
}  // namespace engine
