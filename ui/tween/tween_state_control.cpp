/*
 * Builds one tween list per state object at wake, then lets `SetState` switch between the lists no
 * more often than `blockTime` allows.
 */
#include "ui/tween/tween_state_control.h"

namespace qylvane {

void TweenStateControl::Awake() {
  _tweenInfos.clear();
  for (auto& object : stateAnimationControllers) {
    std::vector<engine::Ref<TweenInfo>>& set = _tweenInfos.emplace_back();
    // A missing object keeps its empty set, so that set indexes still match state numbers.
    if (!object) continue;
    for (TweenInfo* tween : object->GetComponents<TweenInfo>())
      if (&tween->policy() == policy_) set.emplace_back(tween);
  }
}

void TweenStateControl::Update() { _activeTime += policy_->deltaTime(); }

void TweenStateControl::SetState(int32_t state) {
  if (_activeTime < blockTime) return;
  // An accepted call restarts the wait even if the state stays the same. With `blockTime` 0.5, a
  // call 0.3 seconds later is dropped before reaching this.
  _activeTime = 0;
  if (state == _state) return;
  _state = state;
  for (size_t i = 0; i < _tweenInfos.size(); ++i) {
    if (static_cast<int32_t>(i) == state) continue;
    for (auto& tween : _tweenInfos[i])
      if (tween) tween->Over();
  }
  // A state without a set, such as -1, leaves all sets stopped.
  if (state < 0 || state >= static_cast<int32_t>(_tweenInfos.size())) return;
  for (auto& tween : _tweenInfos[state])
    if (tween) tween->Play();
}

}  // namespace qylvane
