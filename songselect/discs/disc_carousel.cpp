/*
 * Moves a row of entries with the finger and lets it settle on one of them. Step first offers the
 * frame to Slide; when that reports no movement, a swipe that was running is released and Settle
 * eases the position toward the target. Position and target may leave 0..n-1 on the way, so
 * Centred and PositionOf wrap what they read, and Settle brings both back into range when it
 * snaps. Reset has to come first, since Step does nothing while the count is 0.
 */
#include "songselect/discs/disc_carousel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/rounding.h"

namespace qylvane {

void DiscCarousel::Reset(int count, int target) {
  count_ = std::max(count, 0);
  moveTarget_ = Wrap(target, count_);
  movePosition_ = static_cast<float>(moveTarget_);
  touchId_.reset();
  onMove_ = false;
  speedRecordIndex_ = 0;
  ClearSpeeds();
}

int DiscCarousel::Wrap(int value, int n) {
  if (n <= 0) return 0;
  // C++ remainders keep the sign of the dividend: -1 % 4 is -1, which becomes 3.
  const int r = value % n;
  return r < 0 ? r + n : r;
}

float DiscCarousel::Wrap(float value, int n) {
  if (n <= 0 || !std::isfinite(value)) return 0;
  const float size = static_cast<float>(n);
  float r = std::fmod(value, size);
  if (r < 0) r += size;
  // A tiny negative value comes back as n after the addition.
  return r >= size ? 0.0f : r;
}

bool DiscCarousel::Moving(float parentWidth) const {
  return parentWidth * std::fabs(movePosition_ - static_cast<float>(moveTarget_)) > kEnterTolerance;
}

bool DiscCarousel::CanEnter(int index, float parentWidth) const {
  return count_ > 0 && !Moving(parentWidth) && index == Centred();
}

float DiscCarousel::PositionOf(int index) const {
  const float c = Wrap(movePosition_, count_);
  // With 4 entries and c = 3.25, button 3 sits at -0.25 and button 0 at 0.75 instead of -3.25, so
  // it comes in from the right.
  if (index == 0 && c > static_cast<float>(count_ - 1)) return static_cast<float>(count_) - c;
  return static_cast<float>(index) - c;
}

// NaN marks an unused slot, which MeanSpeed skips; zeros would pull the mean of a short swipe
// down.
void DiscCarousel::ClearSpeeds() { speedRecord_.fill(std::numeric_limits<float>::quiet_NaN()); }

float DiscCarousel::MeanSpeed() const {
  float sum = 0;
  int n = 0;
  for (float v : speedRecord_) {
    if (std::isnan(v)) continue;
    sum += v;
    ++n;
  }
  return n == 0 ? 0.0f : sum / static_cast<float>(n);
}

DiscCarousel::Outcome DiscCarousel::Step(const Frame& frame) {
  Outcome outcome;
  if (count_ == 0) return outcome;
  const bool wasMoving = onMove_;
  if (Slide(frame)) {
    outcome.layout = Layout::Moved;
    return outcome;
  }
  // Also runs on the frame another finger takes over a swipe; the speeds are cleared by then, so
  // the target is merely rounded.
  if (wasMoving) outcome.turned = Release();
  outcome.layout = Settle(frame);
  return outcome;
}

bool DiscCarousel::Slide(const Frame& frame) {
  if (frame.refused || !frame.finger) {
    touchId_.reset();
    onMove_ = false;
    return false;
  }
  const Finger& finger = *frame.finger;
  if (touchId_ && *touchId_ == finger.id) {
    const float d = finger.x - lastTouchPosition_;
    const float share = frame.screenWidth > 0 ? d / frame.screenWidth : 0.0f;
    // Up to the threshold lastTouchPosition_ stays put, so a slow drag adds up until it passes
    // 10.8 pixels on a width of 1080.
    if (std::fabs(share) <= kSlideThreshold && !onMove_) return false;
    onMove_ = true;
    lastTouchPosition_ = finger.x;
    movePosition_ -= share;
    // A frame that took no time has no speed; its move still counts.
    if (frame.deltaTime > 0) {
      speedRecord_[static_cast<size_t>(speedRecordIndex_)] = d / frame.deltaTime;
      speedRecordIndex_ = (speedRecordIndex_ + 1) % kSpeedSlots;
    }
    return true;
  }
  // A new finger, or another one taking over: a running swipe goes on without the threshold.
  onMove_ = touchId_.has_value();
  touchId_ = finger.id;
  lastTouchPosition_ = finger.x;
  ClearSpeeds();
  return false;
}

int DiscCarousel::Release() {
  const int old = moveTarget_;
  moveTarget_ = engine::RoundHalfToEvenToInt(movePosition_);
  // Speed counts only if rounding kept the old target, so a swipe past the halfway point does not
  // turn two entries. Target 2, position 2.3 and a mean speed of -400 give target 3 and the answer
  // 1.
  if (moveTarget_ == old) {
    const float v = MeanSpeed();
    if (v < -kFlingSpeed) moveTarget_ += 1;
    if (v > kFlingSpeed) moveTarget_ -= 1;
  }
  if (moveTarget_ == old) return 0;
  return moveTarget_ > old ? 1 : -1;
}

DiscCarousel::Layout DiscCarousel::Settle(const Frame& frame) {
  const float target = static_cast<float>(moveTarget_);
  if (movePosition_ == target) return Layout::None;
  // A frame of 0.02 s closes a fifth of the gap; the clamp keeps one longer than 0.1 s from
  // overshooting.
  movePosition_ += (target - movePosition_) * std::clamp(frame.deltaTime * kSettleRate, 0.0f, 1.0f);
  if (frame.parentWidth * std::fabs(movePosition_ - target) >= 1.0f) return Layout::Moved;
  // Wrapped only on arrival: from entry 3 of 4 the position runs on to 4, then both become 0.
  // Wrapping the target alone earlier would send the row back across all entries.
  moveTarget_ = Wrap(moveTarget_, count_);
  movePosition_ = static_cast<float>(moveTarget_);
  return Layout::Snapped;
}

}  // namespace qylvane
