#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/frame_loop.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/testing/test_world.h"
#include "tests/engine/core/heap_allocation_count.h"

namespace {

using engine::testing::HeapAllocationCount;

// One finger held down and moving every frame, as in steady play.
class HeldFinger : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.push_back(engine::InputEvent::Finger(1, frame_ == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved,
                                             static_cast<float>(frame_ % 100), 10, 0));
    ++frame_;
  }
  engine::ScreenSize Size() const override { return {100, 100}; }

 private:
  int frame_ = 0;
};

class Busy : public engine::Behaviour {
 public:
  int updates = 0;
  int steps = 0;
  void Start() override { StartRoutine(Loop(), "loop"); }
  void Update() override { ++updates; }
  void LateUpdate() override { ++updates; }

 private:
  engine::Routine Loop() {
    while (true) {
      co_await engine::NextFrame{};
      ++steps;
      co_await engine::EndOfFrame{};
    }
  }
};

TEST(FrameAllocations, AFrameOfSteadyPlayAllocatesNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world;
  world.runtime().Get<engine::Input>().SetSource(std::make_shared<HeldFinger>());
  auto& loop = world.runtime().Get<engine::FrameLoop>();
  int hooks = 0;
  using S = engine::FrameStage;
  for (S stage : {S::Events, S::Input, S::SceneLoading, S::EndOfFrame, S::Render, S::Pacing}) {
    loop.AddHook(stage, [&hooks] { ++hooks; });
    loop.AddHook(stage, [&hooks] { ++hooks; }, 10);
  }
  std::vector<Busy*> busy;
  for (int i = 0; i < 8; ++i) busy.push_back(&world.Create("busy").AddComponent<Busy>());
  world.StepFrames(4);  // first Start, first routine steps, buffers at their working size

  HeapAllocationCount count;
  world.StepFrames(10);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(hooks, 14 * 12);
  EXPECT_EQ(busy.front()->steps, 13);
  EXPECT_EQ(world.runtime().Get<engine::Input>().Touches().size(), 1u);
}

}  // namespace
