/*
 * Drives the bar through static calls that reach the live instance and its canvas by way of
 * per-runtime state. Awake fills that state, so the calls take effect only after it has run.
 */
#include "menu/frame/top_bar.h"

#include "core/app/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace qylvane::menu {

TopBar::Statics* TopBar::statics() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  return runtime ? &runtime->Get<Statics>() : nullptr;
}

TopBar* TopBar::controller() {
  Statics* s = statics();
  return s ? s->controller.Get() : nullptr;
}

void TopBar::Awake() {
  Statics& s = *statics();
  s.controller = this;
  s.canvas = gameObject().GetComponent<engine::Canvas>();
  // Recorded before this bar's order can be changed through SetOrder, which needs the canvas set
  // above; ResetOrder returns to it.
  if (s.canvas) s.defaultCanvasSortOrder = s.canvas->sortOrder();
}

void TopBar::Start() {
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyOnLoadScene(gameObject());
}

void TopBar::SetVisible(bool visible) {
  if (TopBar* bar = controller()) bar->Show(visible);
}

void TopBar::Show(bool visible) {
  if (visible == isShown_) return;
  isShown_ = visible;
  // The opposite tween is stopped first, so that a quick reversal does not leave both running.
  if (TweenOneShootControl* other = (visible ? hideTween : showTween).Get()) other->Stop();
  if (TweenOneShootControl* tween = (visible ? showTween : hideTween).Get()) tween->Play();
}

void TopBar::SetOrder(int order) {
  Statics* s = statics();
  if (s && s->controller && s->canvas) s->canvas->SetSortOrder(order);
}

void TopBar::ResetOrder() { SetOrder(statics() ? statics()->defaultCanvasSortOrder : 0); }

}  // namespace qylvane::menu
