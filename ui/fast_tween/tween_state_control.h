// The library's state control: the kit's, over the library's tweens only and on its time.
#pragma once

#include "ui/fast_tween/tween_manager.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane::FastTween {

class TweenStateControl : public qylvane::TweenStateControl {
 public:
  TweenStateControl() : qylvane::TweenStateControl(TweenManager::Policy()) {}
};

}  // namespace qylvane::FastTween
