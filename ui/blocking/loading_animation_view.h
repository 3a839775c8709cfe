// The visible side of the touch blocker's loading animation, which the blocker only drives: the
// implementation holds the show and hide tweens. Tests give a recording one.
#pragma once

namespace qylvane {

class LoadingAnimationView {
 public:
  virtual ~LoadingAnimationView() = default;
  // Marks the hide tween over and plays the show tween.
  virtual void Show() = 0;
  // Marks the show tween over and plays the hide tween.
  virtual void Hide() = 0;
};

}  // namespace qylvane
