/*
 * Turns each frame's finger position into a card height and a step, and keeps the recent speeds
 * that a release is judged by.
 */
#include "cards/exchange/exchange_slide.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

ExchangeSlide::Frame ExchangeSlide::Move(float screenY, float cardY, float scale, double deltaTime) {
  const float dy = scale != 0 ? (screenY - lastPosition_) / scale : 0;
  // lastPosition_ stays put while the card rests, so slow movement adds up until it reaches the
  // threshold.
  if (std::abs(dy) < kMoveThreshold && !onMove_) return {Step::Rest, cardY};
  onMove_ = true;
  lastPosition_ = screenY;
  const float y = std::max(cardY + dy, 0.0f);
  if (y > kStartHeight) return {Step::Start, y};
  if (deltaTime > 0) {
    speedRecord_[static_cast<size_t>(speedRecordIndex_ % 5)] = static_cast<float>(dy / deltaTime);
    ++speedRecordIndex_;
  }
  return {Step::Follow, y};
}

float ExchangeSlide::MeanSpeed() const {
  float sum = 0;
  for (float speed : speedRecord_) sum += speed;
  // Unfilled places count as zero: two frames at 500 give 1000 / 5 = 200.
  return sum / 5;
}

bool ExchangeSlide::Release(float cardY) const {
  const float m = MeanSpeed();
  const float v = m > 0 ? m * m : -m * m;
  return onMove_ && v + cardY > kStartHeight;
}

}  // namespace qylvane
