// The slide that starts an exchange: the card follows the finger upwards once it has moved 2 units
// from the touch, never below its rest place; passing 200 starts the exchange at once, and a release
// starts it when the height plus the signed square of the mean speed over the last five frames
// passes 200. A frame of no time writes no speed (it would divide by zero).
#pragma once

#include <array>
#include <string>

namespace qylvane {

class ExchangeSlide {
 public:
  static constexpr float kStartHeight = 200;
  static constexpr float kMoveThreshold = 2;

  enum class Step { Rest, Follow, Start };
  struct Frame {
    Step step = Step::Rest;
    float y = 0;  // the card's new anchored y when it follows
  };

  explicit ExchangeSlide(float touchY) : lastPosition_(touchY) {}

  // One frame with the finger at `screenY`; `cardY` the card's anchored y, `scale` the bar's vertical
  // world scale (screen units per card unit), `deltaTime` the frame's game time.
  Frame Move(float screenY, float cardY, float scale, double deltaTime);
  // Whether lifting the finger now, with the card at `cardY`, starts the exchange.
  bool Release(float cardY) const;
  float MeanSpeed() const;
  bool onMove() const { return onMove_; }

  // The counter's text: "0" before the first card, then "+N".
  static std::string CountText(int count) { return count > 0 ? "+" + std::to_string(count) : "0"; }

 private:
  bool onMove_ = false;
  std::array<float, 5> speedRecord_{};
  int speedRecordIndex_ = 0;
  float lastPosition_;
};

}  // namespace qylvane
