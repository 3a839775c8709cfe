/*
 * Turns a state's running time into a time within its clip and writes the clip's values there.
 * `time_` itself is left unwrapped; WrappedTime folds it afresh for each sample, so changing the
 * wrap mode takes effect without touching the time.
 */
#include "engine/render/animation_state.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// The wrap mode is read from `clip_`, as the parameter has been moved from by then; this needs
// `clip_` declared before `wrapMode_`. The clip must not be null.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)), wrapMode_(clip_->wrapMode()) {}

void AnimationState::SetTime(float time) {
  if (!std::isfinite(time)) return;
  time_ = time;
  fresh_ = true;
}

float AnimationState::normalizedTime() const {
  const float length = clip_->length();
  return length > 0.0f ? time_ / length : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) { SetTime(value * clip_->length()); }

float AnimationState::WrappedTime() const {
  const float length = clip_->length();
  if (!(length > 0.0f)) return 0.0f;
  switch (wrapMode_) {
    case WrapMode::Loop: {
      const float t = std::fmod(time_, length);
      // fmod keeps the sign of the time: with length 2, -0.5 becomes 1.5.
      return t < 0.0f ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One round trip is two lengths. With length 2, time 3 is on the way back and reads as 1.
      float t = std::fmod(time_, 2.0f * length);
      if (t < 0.0f) t += 2.0f * length;
      return t > length ? 2.0f * length - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever: return time_ < 0.0f ? 0.0f : (time_ > length ? length : time_);
  }
  return 0.0f;
}

void AnimationState::Sample(GameObject& root) {
  const auto& bindings = clip_->bindings();
  if (!resolved_) {
    targets_.clear();
    // Unresolved paths are stored too, so that targets and bindings share their indices.
    for (const AnimationBinding& b : bindings) targets_.emplace_back(AnimationClip::Resolve(root, b.path));
    resolved_ = true;
  }
  const float t = WrappedTime();
  for (size_t i = 0; i < bindings.size(); ++i)
    if (GameObject* target = targets_[i].Get())
      AnimationClip::Apply(*target, bindings[i].property, bindings[i].curve.Evaluate(t));
}

}  // namespace engine
