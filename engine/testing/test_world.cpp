#include "engine/testing/test_world.h"

#include "engine/core/frame_loop.h"
#include "engine/core/world.h"

namespace engine::testing {

TestWorld::TestWorld(double defaultDt)
    : runtime_(std::make_unique<Runtime>()), log_(std::make_shared<CapturingLogSink>()), defaultDt_(defaultDt) {
  runtime_->log().SetStderr(false);
  runtime_->log().AddSink(log_);
  auto clock = std::make_unique<ManualClock>();
  clock_ = clock.get();
  auto wall = std::make_unique<ManualWallClock>();
  wallClock_ = wall.get();
  Time& t = runtime_->Get<Time>();
  t.SetClock(std::move(clock));
  t.SetWallClock(std::move(wall));
  runtime_->Get<World>();
  runtime_->Get<FrameLoop>();
}

TestWorld::~TestWorld() = default;

Time& TestWorld::time() { return runtime_->Get<Time>(); }

void TestWorld::Step(double dt) {
  clock_->Advance(dt);
  runtime_->Get<FrameLoop>().RunFrame();
}

void TestWorld::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void TestWorld::StepFor(double seconds, double dt) {
  if (dt <= 0) return;
  double end = time().unscaledTime() + seconds - 1e-9;
  while (time().unscaledTime() < end) Step(dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& predicate, int maxFrames, double dt) {
  if (dt <= 0) dt = defaultDt_;
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step(dt);
  }
  return predicate();
}

GameObject& TestWorld::Create(std::string name, GameObject* parent, bool active) {
  return runtime_->Get<World>().Create(std::move(name), parent, active);
}

}  // namespace engine::testing
