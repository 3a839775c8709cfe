// The main menu's mail button: shown and hidden with the menu. Only a change of state plays a tween;
// the opposite one is stopped first. One live button at a time (`Instance`).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class MailButtonControl : public engine::Behaviour {
 public:
  engine::Ref<TweenInfo> showAnim, hideAnim;
  // The button's group: it takes touches only while shown.
  engine::Ref<engine::CanvasGroup> group;

  static MailButtonControl* Instance();
  // Nothing without a live button.
  static void SetButtonStatus(bool show);
  void SetStatus(bool show);
  bool statusCache() const { return statusCache_; }

 protected:
  void Start() override;

 private:
  bool statusCache_ = false;
};

}  // namespace qylvane
