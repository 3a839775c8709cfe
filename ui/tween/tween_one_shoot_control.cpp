/*
 * Gathers the tween components of its own object once, then starts or stops them as one group;
 * `Play` gathers too, so it also works before `Awake` has run.
 */
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

void TweenOneShootControl::Awake() { Collect(); }

void TweenOneShootControl::OnEnable() {
  if (autoPlay) Play();
}

void TweenOneShootControl::Collect() {
  if (initialized) return;
  initialized = true;
  for (TweenInitInfo* init : gameObject().GetComponents<TweenInitInfo>()) tweenInitInfos_.emplace_back(init);
  // Tweens under another policy are left out, since a different manager runs them.
  for (TweenInfo* tween : gameObject().GetComponents<TweenInfo>())
    if (&tween->policy() == &TweenPolicy::Kit()) tweenInfos_.emplace_back(tween);
  for (RectTransformTween* tween : gameObject().GetComponents<RectTransformTween>())
    rectTransformTweens_.emplace_back(tween);
}

void TweenOneShootControl::Play() {
  Collect();
  // Initialisers come first, so that tweens without a fixed start begin from the values written
  // here.
  for (auto& init : tweenInitInfos_)
    if (init) init->Init();
  for (auto& tween : tweenInfos_)
    if (tween) tween->Replay();
  for (auto& tween : rectTransformTweens_)
    if (tween) tween->Play();
}

void TweenOneShootControl::Stop() {
  for (auto& tween : tweenInfos_)
    if (tween) tween->Over();
  for (auto& tween : rectTransformTweens_)
    if (tween && tween->isPlaying) tween->Terminate();
}

}  // namespace qylvane
