/*
 * Sets up a runtime for a test with its own store directory, a captured log and clocks that move
 * only by hand. Every stepping method comes down to Step, which advances the clock and then runs
 * one frame, so that frame already sees the new time. The runtime owns both clocks.
 */
#include "engine/testing/test_world.h"

#include "engine/backend/sdl/sdl_image_decoder.h"

#include <unistd.h>

#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/preferences.h"

namespace engine::testing {

namespace {
std::filesystem::path FreshStoreDir() {
  // The process id separates test processes running at once, and the counter separates worlds
  // within one.
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("qv-test-world-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  // Process ids are reused, so an earlier run may have left a directory of this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TestWorld::TestWorld(double defaultDt)
    : storeDir_(FreshStoreDir()),
      runtime_(std::make_unique<Runtime>()),
      log_(std::make_shared<CapturingLogSink>()),
      defaultDt_(defaultDt) {
  runtime_->log().SetStderr(false);
  runtime_->log().AddSink(log_);
  auto clock = std::make_unique<ManualClock>();
  // The plain pointer stays valid after the move below, as long as Time keeps this clock.
  clock_ = clock.get();
  auto wall = std::make_unique<ManualWallClock>();
  wallClock_ = wall.get();
  Time& t = runtime_->Get<Time>();
  t.SetClock(std::move(clock));
  t.SetWallClock(std::move(wall));
  runtime_->Get<Preferences>().SetPath(storeDir_ / "preferences.json");
  runtime_->Get<World>();
  runtime_->Get<FrameLoop>();
  runtime_->Get<HttpClient>();
  // Tests load real PNG content, decoded as the desktop build does.
  InstallSdlImageDecoder();
}

TestWorld::~TestWorld() {
  // The runtime goes first, so files it may write while closing are removed too.
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(storeDir_, ignored);
}

Time& TestWorld::time() { return runtime_->Get<Time>(); }

void TestWorld::Step(double dt) {
  clock_->Advance(dt);
  runtime_->Get<FrameLoop>().RunFrame();
}

void TestWorld::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void TestWorld::StepFor(double seconds, double dt) {
  // Without a positive step the time would never reach the end and the loop would not finish.
  if (dt <= 0) return;
  // The slack absorbs rounding: ten steps of 0.1 add up to just under 1.0, which would otherwise
  // cost an eleventh frame.
  double end = time().unscaledTime() + seconds - 1e-9;
  while (time().unscaledTime() < end) Step(dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& predicate, int maxFrames, double dt) {
  if (dt <= 0) dt = defaultDt_;
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step(dt);
  }
  // Checks once more after the last frame, so with `maxFrames` of 0 the predicate is still asked
  // once.
  return predicate();
}

GameObject& TestWorld::Create(std::string name, GameObject* parent, bool active) {
  return runtime_->Get<World>().Create(std::move(name), parent, active);
}

}  // namespace engine::testing
