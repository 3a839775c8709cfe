/*
 * Keeps two positions between 0 and 1, the wanted one and the shown one, and lets the shown one
 * trail the wanted one. Update computes the next step, and SetShadow is where the shown position
 * is stored and the clip is sampled at it.
 */
#include "cards/card/ds_qylcard_control.h"

#include <algorithm>
#include <cmath>

#include "cards/card/gyro_service.h"
#include "core/app/game_manager.h"
#include "engine/core/time.h"

namespace qylvane {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void DSQylcardControl::Start() {
  if (shadowAnimation) {
    for (auto& state : shadowAnimation->states()) {
      state->SetEnabled(true);
      // Speed 0 keeps playback from moving the time that SetShadow sets.
      state->SetSpeed(0);
      shadowAnimationState_ = state.get();
    }
  }
  // A SetShadow call before this point could only store its position, as no state was known; this
  // applies it to the clip.
  SetShadow(shadowPosition_, true);
}

void DSQylcardControl::SetShadow(float progress, bool force) {
  shadowPosition_ = Clamp01(progress);
  if (force) preferredProgress_ = shadowPosition_;
  if (shadowAnimationState_) {
    shadowAnimationState_->SetNormalizedTime(shadowPosition_);
    if (shadowAnimation) shadowAnimationState_->Sample(shadowAnimation->gameObject());
  }
}

void DSQylcardControl::Update() {
  if (EnableGyro) {
    const float dt = static_cast<float>(engine::Time::Current().unscaledDeltaTime());
    float p = preferredProgress_ + GyroService::Delta();
    // With dt 0.05 the factor is 0.1, so 0.8 becomes 0.77.
    p += (0.5f - p) * Clamp01(2 * dt);
    p = Clamp01(p);
    preferredProgress_ = p;
    if (p == shadowPosition_) return;
    // Easing alone only shrinks the gap; the snap closes it, so that the early return above can
    // take effect.
    const float next =
        std::fabs(p - shadowPosition_) < 0.01f ? p : shadowPosition_ + (p - shadowPosition_) * Clamp01(8 * dt);
    SetShadow(next, false);
    return;
  }
  if (shadowPosition_ == 0.5f) return;
  SetShadow(shadowPosition_ + (0.5f - shadowPosition_) * Clamp01(10 * GameManager::DeltaTime()), false);
}

void DSQylcardControl::EnableSpecialEffect() {
  QylcardControl::EnableSpecialEffect();
  EnableGyro = true;
}

void DSQylcardControl::DisableSpecialEffect() {
  QylcardControl::DisableSpecialEffect();
  EnableGyro = false;
}

void DSQylcardControl::SyncSpecialEffect(QylcardControl* other) {
  QylcardControl::SyncSpecialEffect(other);
  // Forcing sets the wanted position too, otherwise the next Update would ease back towards the
  // old one.
  if (auto* shadowed = dynamic_cast<DSQylcardControl*>(other)) SetShadow(shadowed->ShadowPosition(), true);
}

}  // namespace qylvane
