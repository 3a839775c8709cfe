// The bar at the top of the menu screens: kept across scene loads until logout, shown and hidden by
// the banners, and lifted over a screen's own canvases through its sort order (the collections put it
// at 7 while they are open and reset it when they return).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane::menu {

class TopBar : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<TweenOneShootControl> showTween;
  engine::Ref<TweenOneShootControl> hideTween;

  bool isShown() const { return isShown_; }

  // Nothing happens while no bar (or no canvas) exists.
  static void SetVisible(bool visible);
  static void SetOrder(int order);
  static void ResetOrder();
  static TopBar* controller();

 protected:
  void Awake() override;
  void Start() override;

 private:
  struct Statics {
    engine::Ref<TopBar> controller;
    engine::Ref<engine::Canvas> canvas;
    int defaultCanvasSortOrder = 0;
  };
  static Statics* statics();
  void Show(bool visible);

  bool isShown_ = true;
};

}  // namespace qylvane::menu
