// The song selection's low-pass filter on the songs: a value moved linearly to its target over 0.2 s of
// the game clock; a new target starts from the value reached.
#pragma once

namespace qylvane {

class LowpassRamp {
 public:
  static constexpr float kSeconds = 0.2f;
  // The value the song selection keeps while it is shown.
  static constexpr float kShown = 0.5f;

  // At once, without a ramp.
  void Reset(float value) {
    now_ = start_ = target_ = value;
    elapsed_ = kSeconds;
  }
  void SetTarget(float target) {
    start_ = now_;
    target_ = target;
    elapsed_ = 0.0f;
  }
  // Advances by one frame's delta and answers the new value.
  float Step(float deltaTime);

  float Value() const { return now_; }
  float Target() const { return target_; }
  bool Running() const { return elapsed_ < kSeconds; }

 private:
  float now_ = kShown;
  float start_ = kShown;
  float target_ = kShown;
  float elapsed_ = kSeconds;
};

}  // namespace qylvane
