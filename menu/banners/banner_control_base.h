// The base of every banner's view: whether it has something to show, the refresh of what it shows
// while shown, and the change between hidden and shown (only a change plays the view's state tweens).
// A hidden banner takes no touches.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane::menu {

class BannerControlBase : public engine::Behaviour {
 public:
  // Scene data: the states 0 hidden and 1 shown, and the group whose touches the view takes.
  engine::Ref<TweenStateControl> stateControl;
  engine::Ref<engine::CanvasGroup> group;

  virtual bool CanShow() const { return true; }
  virtual void OnUpdateDisplay() {}

  void SetStatus(bool show);
  bool show() const { return show_; }

 protected:
  virtual void SetStatusInternal(bool show);

 private:
  bool show_ = false;
};

}  // namespace qylvane::menu
