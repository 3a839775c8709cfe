// The game's 19 easing curves by number, as tables of 101 samples read with linear interpolation. Charts
// name a curve on every key and line point, the level player and the tween kit share the numbers.
// A lookup costs one multiply, one truncation and one interpolation.
#pragma once

#include <array>
#include <cstdint>

namespace qylvane::InLevel {

// One curve: sample j is its value at progress j / 100.
struct EaseInfor {
  int32_t code = 0;
  std::array<float, 101> progress{};
};

class GetEase {
 public:
  static constexpr int kCurveCount = 19;

  // Curve `type` at `progress`, interpolated between samples. Progress of 1 or more (+infinity
  // included) gives the last sample, -0.01 or less, -infinity and NaN the first; between -0.01 and 0 the
  // first interval is extended slightly below the first sample. A `type` outside 0..18 (a chart can
  // carry any number) is clamped into 0..18 so the table is never read outside.
  static float GetEaseWithProgress(float progress, int type);
  // Sample `index` (clamped to 0..100) of curve `type` (clamped to 0..18).
  static float GetEaseWithIndex(int index, int type);

  // The tables, built on first use and never changed after.
  static const std::array<EaseInfor, kCurveCount>& EaseInfos();

 private:
  static std::array<EaseInfor, kCurveCount> Instantiation();
};

}  // namespace qylvane::InLevel
