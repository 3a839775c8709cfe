/*
 * Passes button taps through the cooldown to the handler of the screen that registered last. A tap
 * goes from InvokeTurnPage to Turn at once, or is remembered and comes out of a later Update. The
 * registration is kept per runtime, apart from the control, so a screen can register before the
 * control wakes.
 */
#include "menu/frame/turn_page_control.h"

#include "core/app/game_manager.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"

namespace qylvane::menu {

TurnPageControl::Statics& TurnPageControl::statics() { return engine::Runtime::Current().Get<Statics>(); }

TurnPageControl* TurnPageControl::instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  Statics* s = runtime ? runtime->Find<Statics>() : nullptr;
  return s ? s->instance.Get() : nullptr;
}

void TurnPageControl::SetOnTurnPage(engine::Behaviour& holder, Handler handler) {
  Statics& s = statics();
  s.onTurnPageHolder = &holder;
  s.onTurnPage = std::move(handler);
}

void TurnPageControl::UnsetOnTurnPage(const engine::Behaviour& holder) {
  Statics& s = statics();
  // A screen that unregisters after another has taken over must not clear the newer handler.
  if (s.onTurnPageHolder.Get() != &holder) return;
  s.onTurnPageHolder = nullptr;
  s.onTurnPage = nullptr;
}

void TurnPageControl::NotifySetShow(bool show) {
  if (TurnPageControl* control = instance()) control->SetShow(show);
}

void TurnPageControl::NotifyFlushPendingOp() {
  if (TurnPageControl* control = instance()) control->FlushPendingOp();
}

// Checked anew for each tap and frame, so a holder that is gone or disabled stops turns without
// unregistering.
bool TurnPageControl::Usable() {
  engine::Behaviour* holder = statics().onTurnPageHolder.Get();
  return holder && holder->isActiveAndEnabled();
}

void TurnPageControl::Turn(bool toRight) {
  // Copied: the handler may register another one while it runs.
  const Handler handler = statics().onTurnPage;
  if (handler) engine::LoggedCall("TurnPageControl.onTurnPage", [&] { handler(toRight); });
}

void TurnPageControl::Awake() { statics().instance = this; }

void TurnPageControl::InvokeTurnPage(bool toRight) {
  if (auto turn = cooldown_.Tap(toRight, Usable())) Turn(*turn);
}

void TurnPageControl::Update() {
  if (auto turn = cooldown_.Tick(GameManager::DeltaTime(), Usable())) Turn(*turn);
}

void TurnPageControl::SetShow(bool show) {
  // The cooldown holds the shown state, so this comparison must come before it is updated.
  if (show == cooldown_.showing()) return;
  cooldown_.SetShow(show);
  // Touches are cut off as hiding starts, without waiting for the tween to finish.
  if (group) group->SetBlocksRaycasts(show);
  if (TweenOneShootControl* other = (show ? hideTween : showTween).Get()) other->Stop();
  if (TweenOneShootControl* tween = (show ? showTween : hideTween).Get()) tween->Play();
}

}  // namespace qylvane::menu
