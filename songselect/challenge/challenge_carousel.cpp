/*
 * Turns the first finger's movement and the frame time into a row position and the index of the
 * card to stop on. Track is meant to run first in a frame: it moves newPosition with the finger
 * and picks targetItemIndex. Snap then glides newPosition to that target, but stands aside while
 * Track still holds a touchId. PutOn sets position and target together, so no glide follows.
 */
#include "songselect/challenge/challenge_carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/text/rounding.h"

namespace qylvane {

float ChallengeCarousel::Fling(float meanSpeed) {
  // The sign flips because a finger moving right lowers newPosition. Squaring damps slow drags: a
  // mean of 0.5 gives -0.25, and the clamp limits a fling to one card.
  const float fling = meanSpeed > 0 ? -meanSpeed * meanSpeed : meanSpeed * meanSpeed;
  return std::clamp(fling, -1.0f, 1.0f);
}

int32_t ChallengeCarousel::SnapTarget(float position, float fling, int32_t count) {
  if (count <= 0) return 0;
  const float target = std::clamp(position + fling, 0.0f, static_cast<float>(count - 1));
  // Position 1.2 with a fling of 0.25 gives 1.45 and so card 1; a tie at 2.5 gives card 2.
  return engine::RoundHalfToEvenToInt(target);
}

void ChallengeCarousel::PutOn(int32_t index) {
  targetItemIndex = index;
  currentItemIndex = static_cast<float>(index);
  newPosition = static_cast<float>(index);
}

void ChallengeCarousel::Forget() {
  touchId.reset();
  onMove = false;
}

ChallengeCarousel::Step ChallengeCarousel::Track(std::optional<Finger> first, bool blocked, float screenWidth,
                                                 float frameTime, bool unfolded) {
  if (blocked || !first) {
    Forget();
    return {};
  }
  if (touchId != first->id) {
    // A new finger, or another one that now comes first: the drag goes on from where it is.
    onMove = touchId.has_value();
    touchId = first->id;
    lastTouchPosition = first->x;
    // Samples of the former finger would otherwise count in the new drag's fling.
    speedRecord_.fill(0);
    return {};
  }
  const float d = screenWidth > 0 ? (first->x - lastTouchPosition) / screenWidth : 0.0f;
  // lastTouchPosition stays as it is below the threshold, so slow movements add up until they pass
  // it.
  if (std::abs(d) <= kDragStart && !onMove) return {};
  onMove = true;
  lastTouchPosition = first->x;
  newPosition -= d;
  // The engine reports a frame time of 0 on some frames (the first after a pause); such a frame gives
  // no speed rather than an infinite one.
  if (frameTime > 0) {
    speedRecord_[speedRecordIndex_ % kSamples] = d / frameTime;
    ++speedRecordIndex_;
  }
  float sum = 0;
  for (float sample : speedRecord_) sum += sample;
  // Empty slots count as 0 in the mean: a single sample of 1 gives 0.2 and a fling of -0.04.
  targetItemIndex = SnapTarget(newPosition, Fling(sum / kSamples), count_);
  Step step;
  step.moved = true;
  step.fold = unfolded && std::abs(currentItemIndex - newPosition) > foldDistance;
  return step;
}

ChallengeCarousel::Step ChallengeCarousel::Snap(float frameTime, std::optional<int32_t> unfoldedIndex) {
  if (touchId) return {};
  // Track does not touch currentItemIndex, so during a drag it still names the card that the fold
  // distance is measured from.
  currentItemIndex = static_cast<float>(targetItemIndex);
  if (newPosition == currentItemIndex) return {};
  Step step;
  step.moved = true;
  step.fold = unfoldedIndex && std::abs(static_cast<float>(*unfoldedIndex) - newPosition) > foldDistance;
  if (std::abs(currentItemIndex - newPosition) < kSettle) {
    newPosition = currentItemIndex;
    step.settled = true;
  } else {
    // A frame of 1/60 s covers a fifth of the remaining way; the clamp keeps a long frame from
    // overshooting.
    newPosition += (currentItemIndex - newPosition) * std::clamp(kGlide * frameTime, 0.0f, 1.0f);
  }
  return step;
}

}  // namespace qylvane
