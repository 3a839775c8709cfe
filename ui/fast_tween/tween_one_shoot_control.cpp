/*
 * Gathers the object's tweens once, then restarts them together on request or on enable when
 * autoPlay is set.
 */
#include "ui/fast_tween/tween_one_shoot_control.h"

namespace qylvane::FastTween {

void TweenOneShootControl::Awake() {
  if (collected_) return;
  collected_ = true;
  for (TweenInfo* tween : gameObject().GetComponents<TweenInfo>()) _tweenInfos.emplace_back(tween);
}

void TweenOneShootControl::OnEnable() {
  if (autoPlay) Play();
}

void TweenOneShootControl::Play() {
  // Play can come before the wake; collected_ keeps a repeated call from adding the tweens twice.
  Awake();
  for (auto& tween : _tweenInfos) {
    if (!tween) continue;
    tween->Over();
    tween->Play();
  }
}

}  // namespace qylvane::FastTween
