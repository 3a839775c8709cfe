// A group of tweens played together: the initialisers, tweens and rect tweens on its own object,
// restarted as a whole on every `Play`.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/tween/rect_tween.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_init_info.h"

namespace qylvane {

class TweenOneShootControl : public engine::Behaviour {
 public:
  bool autoPlay = false;

  // Every initialiser's `Init`, then every tween restarted (marked over, then played), then every rect
  // tween played.
  void Play();
  // Marks every tween over and terminates every rect tween that is playing.
  void Stop();

  const std::vector<engine::Ref<TweenInitInfo>>& tweenInitInfos() const { return tweenInitInfos_; }
  const std::vector<engine::Ref<TweenInfo>>& tweenInfos() const { return tweenInfos_; }
  const std::vector<engine::Ref<RectTransformTween>>& rectTransformTweens() const { return rectTransformTweens_; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // The components of its own object, in component order; once.
  void Collect();

  std::vector<engine::Ref<TweenInitInfo>> tweenInitInfos_;
  std::vector<engine::Ref<TweenInfo>> tweenInfos_;
  std::vector<engine::Ref<RectTransformTween>> rectTransformTweens_;
  bool initialized = false;
};

}  // namespace qylvane
