// The test world: a fresh runtime with a manual clock, a pinned wall clock and a capturing log, stepped
// frame by frame. Every engine and game test builds on it:
//   engine::testing::TestWorld world;
//   auto& o = world.Create("player");
//   world.Step(0.1);
//   EXPECT_TRUE(world.StepUntil([&] { return done; }));
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"

namespace engine::testing {

class TestWorld {
 public:
  // Frames last `defaultDt` seconds unless a step says otherwise. Warnings and errors are captured and
  // kept off stderr. The preferences file lives in a fresh temporary folder, removed with the world, so
  // a test never touches the user's own settings.
  explicit TestWorld(double defaultDt = 1.0 / 64);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  Runtime& runtime() { return *runtime_; }
  ManualClock& clock() { return *clock_; }
  ManualWallClock& wallClock() { return *wallClock_; }
  CapturingLogSink& log() { return *log_; }
  Time& time();

  // Advances the clock by dt and runs one frame.
  void Step(double dt);
  void Step() { Step(defaultDt_); }
  void StepFrames(int frames, double dt);
  void StepFrames(int frames) { StepFrames(frames, defaultDt_); }
  // Runs frames of dt until `seconds` have passed (the last frame may overshoot).
  void StepFor(double seconds, double dt);
  void StepFor(double seconds) { StepFor(seconds, defaultDt_); }
  // Steps until the predicate holds, checking before each frame; false if it still fails after
  // `maxFrames` frames.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 1000, double dt = 0);

  // A GameObject in this world.
  GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr, bool active = true);

 private:
  std::filesystem::path storeDir_;
  std::unique_ptr<Runtime> runtime_;
  ManualClock* clock_ = nullptr;
  ManualWallClock* wallClock_ = nullptr;
  std::shared_ptr<CapturingLogSink> log_;
  double defaultDt_;
};

}  // namespace engine::testing
