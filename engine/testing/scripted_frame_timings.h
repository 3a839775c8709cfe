// A frame-timing source for tests: the test pushes GPU frame times as frames "finish"; a capture takes
// the pushed times as the snapshot, newest first.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "engine/platform/frame_timing_source.h"

namespace engine::testing {

class ScriptedFrameTimings : public FrameTimingSource {
 public:
  // A finished frame that took `gpuMs` on the GPU.
  void Push(double gpuMs) { finished_.push_front({gpuMs, gpuMs}); }
  void Push(std::initializer_list<double> gpuMs) {
    for (double ms : gpuMs) Push(ms);
  }
  int captureCount() const { return captures_; }

  void CaptureFrameTimings() override {
    ++captures_;
    snapshot_.assign(finished_.begin(), finished_.end());
  }
  uint32_t GetLatestTimings(std::span<FrameTiming> out) override {
    uint32_t n = 0;
    for (; n < out.size() && n < snapshot_.size(); ++n) out[n] = snapshot_[n];
    return n;
  }

 private:
  std::deque<FrameTiming> finished_;
  std::vector<FrameTiming> snapshot_;
  int captures_ = 0;
};

}  // namespace engine::testing
