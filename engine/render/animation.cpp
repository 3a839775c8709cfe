/*
 * Plays named clips on a game object, each through a state with its own time. Play leaves one
 * state enabled; LateUpdate then advances and samples the enabled states and stops those that have
 * ended. Sample poses the object without moving time.
 */
#include "engine/render/animation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (name.empty()) name = clip->name();
  auto state = std::make_unique<AnimationState>(name, std::move(clip));
  for (auto& existing : states_)
    if (existing->name() == state->name()) {
      // The replacement keeps its place in the list, so the default state's position is unchanged;
      // pointers to the old state are no longer valid.
      existing = std::move(state);
      return *existing;
    }
  states_.push_back(std::move(state));
  return *states_.back();
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& state : states_)
    if (state->name() == name) return state.get();
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  // An empty name picks the first state in the list.
  AnimationState* state = name.empty() ? (states_.empty() ? nullptr : states_.front().get()) : GetState(name);
  if (!state) {
    Log::Error("Animation on `" + gameObject().name() + "` has no state `" + std::string(name) + "`");
    // Returning before the loop below leaves whatever was playing enabled.
    return false;
  }
  for (auto& other : states_) other->SetEnabled(false);
  state->SetEnabled(true);
  state->SetTime(0.0f);
  return true;
}

void Animation::Stop() {
  for (auto& state : states_) {
    state->SetEnabled(false);
    state->time_ = 0.0f;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* state = GetState(name)) {
    state->SetEnabled(false);
    state->time_ = 0.0f;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  for (const auto& state : states_)
    if (state->name() == name) return state->enabled();
  return false;
}

bool Animation::isPlaying() const {
  for (const auto& state : states_)
    if (state->enabled()) return true;
  return false;
}

void Animation::Sample() {
  for (auto& state : states_)
    if (state->enabled()) state->Sample(gameObject());
}

void Animation::Start() {
  if (playAutomatically && !states_.empty() && !isPlaying()) Play();
}

void Animation::LateUpdate() {
  const float dt = static_cast<float>(Time::Current().deltaTime());
  for (auto& state : states_) {
    if (!state->enabled()) continue;
    // A fresh state is sampled at its set time before it moves: from 0 at speed 1 with dt 0.02,
    // the samples fall at 0, then 0.02.
    if (!state->fresh_) state->time_ += state->speed() * dt;
    state->fresh_ = false;
    state->Sample(gameObject());
    const float length = state->length();
    // A state standing still (speed 0) never ends: it is being scrubbed.
    const bool ended = state->speed() > 0.0f ? state->time_ >= length : state->speed() < 0.0f && state->time_ <= 0.0f;
    // The sample above has already been applied. At speed 2, dt 0.1 and length 1, time goes from
    // 0.9 to 1.1, which ends the state and rewinds it to 0.
    if (state->wrapMode() == WrapMode::Once && ended) {
      state->SetEnabled(false);
      state->time_ = 0.0f;
    }
  }
}

}  // namespace engine
