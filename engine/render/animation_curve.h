// A curve of Hermite keys evaluated over time, as authored for tweens and screen effects. Between two
// keys the value follows the cubic Hermite spline of their values and tangents; outside the keys it
// holds the first or the last value.
#pragma once

#include <vector>

namespace engine {

// One key of a curve: a value at a time, with the slopes (value per time unit) arriving and leaving.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

  // A flat curve holding value from timeStart to timeEnd.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // A straight line through both points (its tangents are the line's slope; flat when the times meet).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Keys are kept sorted by time (stable, so keys at one time keep their order); keys whose time is
  // not finite are dropped, as no order could place them.
  void SetKeys(std::vector<Keyframe> keys);
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  // 0 for an empty curve, the key's value for one key. Two keys at one time make a step: from that
  // time on the later key holds. A key with an infinite tangent holds its value until the next key.
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
