// The account window's tween library keeps ease tables of its own: 15 curves of 101 samples (linear,
// the in, out and in-out families of powers 2 to 5, all zeros, all ones), read like the game's.
#pragma once

#include <array>
#include <cstdint>

namespace qylvane::FastTween {

struct EaseInfor {
  int32_t code = 0;
  std::array<float, 101> progress{};
};

class GetEase {
 public:
  static constexpr int kCurveCount = 15;

  // Progress x 100, interpolated between neighbouring samples; below 0 the first sample, from index
  // 100 on the last. A curve outside 0..14 is clamped into it.
  static float GetEaseWithProgress(float progress, int curve);
  // Sample `index` (clamped to 0..100).
  static float GetEaseWithIndex(int index, int curve);
  // Built on first use, never changed after.
  static const std::array<EaseInfor, kCurveCount>& EaseInfos();
};

}  // namespace qylvane::FastTween
