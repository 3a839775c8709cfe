#include "core/app/dynamic_resolution.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/app/frame_control.h"
#include "engine/core/world.h"
#include "engine/platform/graphics_info.h"

namespace qylvane {

namespace {
constexpr float kJumpFactor = 1.15f;   // a frame time this much above the first one ends the pause
constexpr int kFramesBeforeFirst = 3;  // frames skipped before the first judgement
constexpr int kPauseFrames = 2;        // frames skipped after every judgement
constexpr double kHeavy = 0.95, kRatherHeavy = 0.9, kLight = 0.65;  // of the target frame time
constexpr float kAppliedTolerance = 0.01f;
}  // namespace

void DynamicResolution::Awake() {
  if (engine::GraphicsInfo::Current().deviceType() != engine::GraphicsDeviceType::Vulkan)
    engine::Destroy(&gameObject());
}

void DynamicResolution::Update() {
  _targetFrameTime = FrameControl::DeltaTime() * 1000;
  if (_lastFrameTime < 0) _lastFrameTime = _targetFrameTime;

  if (_targetFrameTime > _lastFrameTime * kJumpFactor) {
    _delay = 0;
  } else if (_delay > 0) {
    --_delay;
    return;
  }

  if (++_mFrameCount <= kFramesBeforeFirst) return;

  engine::GraphicsInfo& graphics = engine::GraphicsInfo::Current();
  graphics.CaptureFrameTimings();
  // Only the timings the device delivered are judged: a slot it left empty is not a light frame.
  uint32_t count = graphics.GetLatestTimings(std::span(_frameTimings));

  _highTimeCount = 0;
  _lowTimeCount = 0;
  for (_index = 0; _index < static_cast<int>(count); ++_index) {
    _mGPUFrameTime = _frameTimings[_index].gpuFrameTime;
    if (_mGPUFrameTime > kRatherHeavy * _targetFrameTime) {
      _highTimeCount += 1;
      if (_mGPUFrameTime > kHeavy * _targetFrameTime) _highTimeCount += 2;
    }
    if (_mGPUFrameTime < kLight * _targetFrameTime) _lowTimeCount += 1;
  }

  if (_highTimeCount >= 2) {
    float down = _highTimeCount * kScaleStep;
    _mWidthScale = std::max(kMinScale, _mWidthScale - down);
    _mHeightScale = std::max(kMinScale, _mHeightScale - down);
  } else if (_lowTimeCount >= 2) {
    _mWidthScale = std::min(kMaxScale, _mWidthScale + kScaleStep);
    _mHeightScale = std::min(kMaxScale, _mHeightScale + kScaleStep);
  }

  if (std::abs(_mWidthScale - _lastWidthScale) > kAppliedTolerance ||
      std::abs(_mHeightScale - _lastHeightScale) > kAppliedTolerance) {
    graphics.ResizeBuffers(_mWidthScale, _mHeightScale);
    _lastWidthScale = _mWidthScale;
    _lastHeightScale = _mHeightScale;
  }
  _delay = kPauseFrames;
}

}  // namespace qylvane
