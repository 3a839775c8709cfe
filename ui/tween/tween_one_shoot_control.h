// A group of tweens played together: the initialisers and tweens on its own object, restarted as a
// whole on every `Play`.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_init_info.h"

namespace qylvane {

class TweenOneShootControl : public engine::Behaviour {
 public:
  bool autoPlay = false;

  // Every initialiser's `Init`, then every tween restarted (marked over, then played).
  void Play();
  // Marks every tween over.
  void Stop();

  const std::vector<engine::Ref<TweenInitInfo>>& tweenInitInfos() const { return tweenInitInfos_; }
  const std::vector<engine::Ref<TweenInfo>>& tweenInfos() const { return tweenInfos_; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // The components of its own object, in component order; once.
  void Collect();

  std::vector<engine::Ref<TweenInitInfo>> tweenInitInfos_;
  std::vector<engine::Ref<TweenInfo>> tweenInfos_;
  bool initialized = false;
};

}  // namespace qylvane
