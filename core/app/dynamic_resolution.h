// Lowers and raises the render scale from the GPU times of the last frames, so that a device that
// cannot hold the frame rate renders fewer pixels instead of dropping frames. Only the Vulkan interface
// has the timings and scalable buffers: on any other, the component destroys its own object.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/platform/frame_timing_source.h"

namespace qylvane {

class DynamicResolution : public engine::Behaviour {
 public:
  static constexpr float kMaxScale = 1;
  static constexpr float kMinScale = 0.5f;
  static constexpr float kScaleStep = 0.02f;
  static constexpr int kFrameTimingCount = 3;

  float widthScale() const { return _mWidthScale; }
  float heightScale() const { return _mHeightScale; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::array<engine::FrameTiming, kFrameTimingCount> _frameTimings{};
  float _mWidthScale = 1;
  float _mHeightScale = 1;
  // Nothing applied yet, so the first judgement applies its scale.
  float _lastWidthScale = 0;
  float _lastHeightScale = 0;
  uint32_t _mFrameCount = 0;
  double _mGPUFrameTime = 0;
  int _index = 0;
  int _highTimeCount = 0;
  int _lowTimeCount = 0;
  float _targetFrameTime = 0;  // ms
  float _lastFrameTime = -1;   // ms
  int _delay = 0;
};

}  // namespace qylvane
