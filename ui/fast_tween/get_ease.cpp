/*
 * Copies the game's ease samples once into a static table, which both lookups read after clamping
 * the curve number.
 */
#include "ui/fast_tween/get_ease.h"

#include <algorithm>
#include <cmath>

#include "core/maths/get_ease.h"

namespace qylvane::FastTween {

const std::array<EaseInfor, GetEase::kCurveCount>& GetEase::EaseInfos() {
  // The same samples as the game's curves 0 to 14, in tables of the library's own.
  static const std::array<EaseInfor, kCurveCount> tables = [] {
    std::array<EaseInfor, kCurveCount> made{};
    for (int curve = 0; curve < kCurveCount; ++curve) {
      made[curve].code = curve;
      for (int i = 0; i <= 100; ++i) made[curve].progress[i] = InLevel::GetEase::GetEaseWithIndex(i, curve);
    }
    return made;
  }();
  return tables;
}

float GetEase::GetEaseWithIndex(int index, int curve) {
  return EaseInfos()[std::clamp(curve, 0, kCurveCount - 1)].progress[std::clamp(index, 0, 100)];
}

float GetEase::GetEaseWithProgress(float progress, int curve) {
  const auto& samples = EaseInfos()[std::clamp(curve, 0, kCurveCount - 1)].progress;
  const float at = progress * 100;
  // Negated so that NaN also gets the first sample; converting it to an int further down would be
  // undefined.
  if (!(at >= 0)) return samples[0];
  if (at >= 100) return samples[100];
  const int i = static_cast<int>(at);
  const float t = at - i;
  // Progress 0.125 gives at 12.5, so i is 12, t is 0.5 and the result lies midway between samples
  // 12 and 13. Since at is below 100 here, i + 1 never passes the last sample.
  return samples[i] + (samples[i + 1] - samples[i]) * t;
}

}  // namespace qylvane::FastTween
