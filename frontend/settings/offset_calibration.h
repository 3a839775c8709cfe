// The four-beat offset calibration as a plain class: the beat clip runs a 2 s cycle with its beat at
// 1 s; a tap in a beat's window (0.5 to 1.5 s of its cycle) puts the tap's distance from the beat, in
// whole milliseconds, into that beat's slot, first tap only. The clip's time is negative before it
// starts, which counts as 0. Taking taps ends at 7.5 s; the result is the mean of the four, rounded,
// or none when a beat went untapped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qylvane {

class OffsetCalibration {
 public:
  static constexpr int kBeats = 4;
  static constexpr float kCycle = 2;
  static constexpr float kEnd = 7.5f;

  // Whether taps are still taken at this clip time.
  static bool Running(float clipTime) { return clipTime < kEnd; }
  // A tap (a touch that began inside the click area) at the clip's time: the beat whose slot it
  // filled, or none (outside a window, a slot already filled, or past the end).
  std::optional<int> Tap(float clipTime);
  const std::array<std::optional<int32_t>, kBeats>& slots() const { return slots_; }
  std::optional<int32_t> Result() const;
  void Clear() { slots_ = {}; }

 private:
  std::array<std::optional<int32_t>, kBeats> slots_{};
};

}  // namespace qylvane
