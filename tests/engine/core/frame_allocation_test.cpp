#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/behaviour.h"
#include "engine/core/frame_loop.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/testing/test_world.h"
#include "engine/ui/event_list.h"
#include "tests/engine/audio/sound_bytes.h"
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
    loop.AddHook(
        stage, [&hooks] { ++hooks; }, 10);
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

// Every frame starts a short timer routine and a routine that, one frame later, stops a named routine
// from inside the routine step: what hit effects and hit sounds do in play.
class Timers : public engine::Behaviour {
 public:
  int ended = 0;
  void Update() override {
    StartRoutine(Timer(), "timer");
    StartRoutine(Stopper(), "stopper");
  }

 private:
  engine::Routine Timer() {
    co_await engine::WaitSeconds(0.05);
    ++ended;
  }
  engine::Routine Stopper() {
    co_await engine::NextFrame{};
    StopRoutine("fade");
  }
};

class Starts : public engine::Behaviour {
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

TEST(FrameAllocations, RoutinesStartedAndEndedInSteadyPlayAllocateNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world(1.0 / 64);
  Timers& timers = world.Create("timers").AddComponent<Timers>();
  world.StepFrames(16);  // the routines' memory at its working size

  const int endedBefore = timers.ended;
  HeapAllocationCount count;
  world.StepFrames(16);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(timers.ended - endedBefore, 16);
}

TEST(FrameAllocations, ComponentsStartingTogetherInSteadyPlayAllocateNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world;
  // Objects made idle, as a pool makes them, whose components start when first shown.
  std::vector<engine::GameObject*> idle;
  for (int i = 0; i < 18; ++i) {
    engine::GameObject& o = world.Create("idle", nullptr, false);
    o.AddComponent<Starts>();
    o.AddComponent<Starts>();
    idle.push_back(&o);
  }
  auto showSix = [&](size_t from) {
    for (size_t i = from; i < from + 6; ++i) idle[i]->SetActive(true);
    world.Step();
  };
  showSix(0);  // the start batch and its spare at their working size
  showSix(6);

  HeapAllocationCount count;
  showSix(12);
  EXPECT_EQ(count.allocations(), 0u);
  for (engine::GameObject* o : idle)
    for (Starts* c : o->GetComponents<Starts>()) EXPECT_EQ(c->starts, 1);
}

TEST(FrameAllocations, AParentWithRoomReservedTakesAChildWithoutAllocating) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world;
  engine::GameObject& note = world.Create("note");
  note.transform().SetLocalPosition({0, 2, 0});
  note.ReserveChildren(2);
  engine::GameObject& first = world.Create("first");
  engine::GameObject& second = world.Create("second");
  world.Step();

  HeapAllocationCount count;
  first.SetParent(&note, false);
  second.SetParent(&note, false);
  const engine::Vector3 placed = second.transform().position();  // a clean child is listed with its parent
  note.transform().SetLocalPosition({0, 3, 0});
  const engine::Vector3 moved = second.transform().position();
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(placed.y, 2);
  EXPECT_EQ(moved.y, 3);
  EXPECT_EQ(note.children().size(), 2u);
}

TEST(FrameAllocations, AShortEventListsFirstInvokeAllocatesNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world;
  // A pooled renderer's trigger: made with its template, invoked first in play.
  engine::EventList<> trigger;
  int calls = 0;
  trigger.AddListener([&calls] { ++calls; });
  trigger.AddCall<int>([&calls](int n) { calls += n; }, 10);

  HeapAllocationCount count;
  trigger.Invoke();
  trigger.Invoke();
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(calls, 22);
}

TEST(FrameAllocations, AHitSoundsPlayerStartedForEveryHitAllocatesNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  engine::testing::TestWorld world;
  engine::AudioDevice& device = world.runtime().Get<engine::AudioService>().Device();
  device.RegisterCueSheet({"se.tap.wav", testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 441)});
  device.Update();
  ASSERT_EQ(device.GetCueSheetStatus("se.tap.wav"), engine::CueSheetStatus::Loaded);
  // A ring of two players, one of them used before play: the other's first hit comes in play.
  const engine::PlayerId ring[] = {device.CreatePlayer(false), device.CreatePlayer(false)};
  for (engine::PlayerId player : ring) device.SetCue(player, *device.FirstCue("se.tap.wav"));
  device.Start(ring[0]);
  device.Stop(ring[0]);

  HeapAllocationCount count;
  for (int hit = 1; hit <= 6; ++hit) {
    const engine::PlayerId player = ring[hit % 2];
    const engine::PlaybackId playback = device.Start(player);
    EXPECT_NE(device.GetStatus(playback), engine::PlaybackStatus::Removed);
    device.Stop(player);  // over before the ring comes round, as a click is
    EXPECT_EQ(device.GetStatus(playback), engine::PlaybackStatus::Removed);
  }
  EXPECT_EQ(count.allocations(), 0u);
}

}  // namespace
