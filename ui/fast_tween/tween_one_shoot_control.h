// A group of the library's tweens on one object, played together: each is marked over and played again.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/fast_tween/tween_info.h"

namespace qylvane::FastTween {

class TweenOneShootControl : public engine::Behaviour {
 public:
  bool autoPlay = false;

  void Play();
  const std::vector<engine::Ref<TweenInfo>>& tweenInfos() const { return _tweenInfos; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  std::vector<engine::Ref<TweenInfo>> _tweenInfos;
  bool collected_ = false;
};

}  // namespace qylvane::FastTween
