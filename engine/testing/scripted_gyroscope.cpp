/*
 * Holds a rate that readers see only while the device is enabled. Queued rates replace it one a
 * frame, through an input-stage hook added with the first queue.
 */
#include "engine/testing/scripted_gyroscope.h"

#include "engine/core/runtime.h"
#include "engine/platform/gyroscope_service.h"

namespace engine::testing {

std::shared_ptr<ScriptedGyroscope> ScriptedGyroscope::Install() {
  auto gyro = std::make_shared<ScriptedGyroscope>();
  GyroscopeService::Current().SetDevice(gyro);
  return gyro;
}

// The hook holds a plain `this`, so it is removed before the object goes, if the runtime and loop
// still exist.
ScriptedGyroscope::~ScriptedGyroscope() {
  if (!hook_) return;
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(hook_);
}

void ScriptedGyroscope::SetEnabled(bool enabled) {
  if (enabled && !enabled_) ++enableCount_;
  enabled_ = enabled;
}

void ScriptedGyroscope::QueueRates(const std::vector<Vector3>& rates) {
  queued_.insert(queued_.end(), rates.begin(), rates.end());
  if (!hook_) hook_ = FrameLoop::Current().AddHook(FrameStage::Input, [this] { NextFrame(); });
}

void ScriptedGyroscope::NextFrame() {
  // An empty queue leaves `rate_` at its last value.
  if (queued_.empty()) return;
  rate_ = queued_.front();
  queued_.pop_front();
}

}  // namespace engine::testing
