// A gyroscope whose turning a test scripts: a rate held until changed, or a queue of rates taken one a
// frame (the last one then held). Reads zero while switched off, like a device. Install() puts it into
// the runtime's GyroscopeService.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/platform/gyroscope.h"

namespace engine::testing {

class ScriptedGyroscope : public Gyroscope {
 public:
  ~ScriptedGyroscope() override;

  // A new gyroscope, installed as the runtime's device.
  static std::shared_ptr<ScriptedGyroscope> Install();

  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  Vector3 rotationRate() const override { return enabled_ ? rate_ : Vector3{}; }

  // Radians per second about x, y and z from now on.
  void SetRotationRate(Vector3 rate) { rate_ = rate; }
  // One rate a frame, from the next frame's input stage on.
  void QueueRates(const std::vector<Vector3>& rates);
  // How often a reader switched it on.
  int enableCount() const { return enableCount_; }

 private:
  void NextFrame();

  bool enabled_ = false;
  Vector3 rate_{};
  std::deque<Vector3> queued_;
  int enableCount_ = 0;
  FrameLoop::HookId hook_ = 0;
};

}  // namespace engine::testing
