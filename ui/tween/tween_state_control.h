// One tween set per state (the tweens on each state object); switching the state stops the other
// sets and plays the new one. A switch within `blockTime` seconds of the previous one is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class TweenStateControl : public engine::Behaviour {
 public:
  TweenStateControl() : policy_(&TweenPolicy::Kit()) {}

  std::vector<engine::Ref<engine::GameObject>> stateAnimationControllers;
  float blockTime = 0;

  void SetState(int32_t state);
  int32_t GetState() const { return _state; }

 protected:
  // A library's state control: only that library's tweens, on its time.
  explicit TweenStateControl(const TweenPolicy& policy) : policy_(&policy) {}
  void Awake() override;
  void Update() override;

 private:
  std::vector<std::vector<engine::Ref<TweenInfo>>> _tweenInfos;
  float _activeTime = 0;
  int32_t _state = -1;
  const TweenPolicy* policy_;
};

}  // namespace qylvane
