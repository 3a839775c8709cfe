// Where the GPU times of the last frames come from: the renderer's timer queries on a device that has
// them, a script in tests. Times are in milliseconds.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

struct FrameTiming {
  double cpuFrameTime = 0;  // ms
  double gpuFrameTime = 0;  // ms
};

class FrameTimingSource {
 public:
  virtual ~FrameTimingSource() = default;
  // Takes a snapshot of the frames finished so far; GetLatestTimings reads from that snapshot.
  virtual void CaptureFrameTimings() = 0;
  // Fills `out` with the newest timings first and returns how many it filled (never more than
  // out.size()); entries past the count are left as they were.
  virtual uint32_t GetLatestTimings(std::span<FrameTiming> out) = 0;
};

}  // namespace engine
