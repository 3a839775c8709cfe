/*
 * Keeps a curve's keys in time order and interpolates between them. SetKeys and AddKey both drop
 * keys without a finite time and keep the order sorted, which the binary search in Evaluate relies
 * on.
 */
#include "engine/render/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float span = timeEnd - timeStart;
  // Two equal times would divide by zero; a zero slope leaves a plain step there.
  const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
  return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

void AnimationCurve::AddKey(Keyframe key) {
  if (!std::isfinite(key.time)) return;
  // Lands after keys already at the same time, the order SetKeys would give them, so the newest
  // key is the one that holds from that time on.
  auto at =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // The first key later than time; the segment is the key before it and it. A NaN time compares
  // false everywhere and lands after the last key.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  // b.time > time >= a.time, so the span is positive.
  const float span = b.time - a.time;
  // Has to come before the blend: at s = 0 the tangent weights are 0, and 0 times infinity is NaN.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Weights of the start value, start slope, end value and end slope. Slopes are per time unit, so
  // they are multiplied by the span. For Linear(0, 0, 2, 10) at 0.5, s is 0.25 and the slope 5:
  // 1.40625 + 1.5625 - 0.46875 = 2.5, on the line.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
