// The left and right turn-page buttons shared by every screen that pages sideways (the main menu's
// carousel, the disc selector): a screen registers its turn handler with itself as holder, and the
// buttons turn through it at most once per 0.2 s, remembering one turn made during the cooldown
// (TurnPageCooldown). A handler is used only while its holder is active and enabled.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "menu/frame/turn_page_cooldown.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane::menu {

class TurnPageControl : public engine::Behaviour {
 public:
  using Handler = std::function<void(bool toRight)>;

  // Scene data: the tween sets that show and hide the buttons, and the group whose touches they take.
  engine::Ref<TweenOneShootControl> showTween;
  engine::Ref<TweenOneShootControl> hideTween;
  engine::Ref<engine::CanvasGroup> group;

  // Bound to the buttons: false for left, true for right.
  void InvokeTurnPage(bool toRight);
  void SetShow(bool show);
  void FlushPendingOp() { cooldown_.Flush(); }
  const TurnPageCooldown& cooldown() const { return cooldown_; }

  // The live control; null while none.
  static TurnPageControl* instance();
  // Registers `handler`, replacing any earlier registration.
  static void SetOnTurnPage(engine::Behaviour& holder, Handler handler);
  // Clears the registration only when `holder` made it.
  static void UnsetOnTurnPage(const engine::Behaviour& holder);
  static void NotifySetShow(bool show);
  static void NotifyFlushPendingOp();

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Statics {
    engine::Ref<TurnPageControl> instance;
    Handler onTurnPage;
    engine::Ref<engine::Behaviour> onTurnPageHolder;
  };
  static Statics& statics();
  static bool Usable();
  static void Turn(bool toRight);

  TurnPageCooldown cooldown_;
};

}  // namespace qylvane::menu
