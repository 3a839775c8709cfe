/*
 * Routes back navigation to one action at a time. Pages register through the static calls, which
 * forward to the bar that woke last; a routine begun in Start polls the key each frame and passes
 * a release to the popups or else to the front registration. The map holds the actions and the
 * list their order, so both must change together.
 */
#include "ui/navigation/bottom_bar.h"

#include <algorithm>
#include <string>

#include "core/app/game_manager.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace qylvane {

struct BottomBar::Statics {
  MultiLock backLock{"B"};
  // The bar that woke last: Back, RemoveBack and InvokeBack go to it.
  engine::Ref<BottomBar> instance;
  // The bar that started last: the alpha animations and the canvas order go to it.
  engine::Ref<BottomBar> started;
  // Read from the canvas in Start; it is 0 until a bar with a canvas has started.
  int32_t defaultCanvasSortOrder = 0;
  int32_t backEventIndex = 0;
  PopupStack* popups = nullptr;
};

BottomBar::Statics& BottomBar::statics() { return engine::Runtime::Current().Get<Statics>(); }

MultiLock& BottomBar::BackLock() { return statics().backLock; }
BottomBar* BottomBar::instance() { return statics().instance.Get(); }
void BottomBar::SetPopupStack(PopupStack* popups) { statics().popups = popups; }

int32_t BottomBar::Back(BackEvent event) {
  BottomBar* bar = instance();
  return bar ? bar->AddOnBack(std::move(event)) : 0;
}

void BottomBar::RemoveBack(int32_t index) {
  if (BottomBar* bar = instance()) bar->RemoveOnBack(index);
}

void BottomBar::IncreaseAlpha() {
  BottomBar* bar = statics().started.Get();
  if (bar && bar->view) bar->view->PlayIncreaseAlpha();
}

void BottomBar::DecreaseAlpha() {
  BottomBar* bar = statics().started.Get();
  if (bar && bar->view) bar->view->PlayDecreaseAlpha();
}

// Set on waking rather than in Start, so pages enabled between the two can already register.
void BottomBar::Awake() { statics().instance = this; }

void BottomBar::Start() {
  Statics& s = statics();
  if (SceneManager* scenes = GameManager::CurrentSceneManager())
    scenes->DontDestroyOnLoadScene(gameObject());
  else
    engine::Log::Warning("BottomBar: no app root scene manager to keep the bar");
  s.started = this;
  if (view)
    if (auto order = view->CanvasSortOrder()) s.defaultCanvasSortOrder = *order;
  StartRoutine(BackKeyLoop(), "BackKeyLoop");
}

engine::Routine BottomBar::BackKeyLoop() {
  for (;;) {
    CheckBackKey();
    co_await engine::NextFrame();
  }
}

void BottomBar::CheckBackKey() {
  // Checked before the popups, so a held lock also keeps the key from cancelling a window.
  if (BackLock().Locked()) return;
  if (!engine::Runtime::Current().Get<engine::Input>().EscapeReleased()) return;
  PopupStack* popups = statics().popups;
  if (popups && popups->HasActiveWindow()) {
    popups->CancelCurrentWindow();
    return;
  }
  InvokeBack();
}

void BottomBar::InvokeBack() {
  BottomBar* bar = instance();
  // The lock is tested again because this can be called directly, without the key check.
  if (!bar || BackLock().Locked() || bar->onBackIndexList_.empty()) return;
  auto it = bar->onBackEventMap_.find(bar->onBackIndexList_.front());
  // Only the front registration is tried: if its action is empty, nothing runs and older ones are
  // not reached.
  if (it == bar->onBackEventMap_.end() || !it->second) return;
  // A copy: the action may disable its own BackAction and so remove this registration.
  BackEvent run = it->second;
  engine::LoggedCall("Exception in back action", run);
}

int32_t BottomBar::AddOnBack(BackEvent event) {
  // Incrementing first makes 1 the first index, which leaves 0 to mean not registered. After
  // indices 1 and 2 the list reads 2, 1; removing 2 brings 1 back to the front.
  int32_t index = ++statics().backEventIndex;
  onBackEventMap_[index] = std::move(event);
  onBackIndexList_.push_front(index);
  return index;
}

void BottomBar::RemoveOnBack(int32_t index) {
  onBackEventMap_.erase(index);
  onBackIndexList_.remove(index);
}

void BottomBar::SetAllowBack(bool allowBack) {
  if (allowBack)
    BackLock().Unlock();
  else
    BackLock().Lock();
}

void BottomBar::SetBackButtonShow(bool show) {
  BottomBar* bar = instance();
  if (!bar || !bar->view) return;
  if (show)
    bar->view->ShowBackButton();
  else
    bar->view->HideBackButton();
}

void BottomBar::SetOrder(int32_t layer) {
  BottomBar* bar = statics().started.Get();
  if (bar && bar->view && bar->view->CanvasSortOrder()) bar->view->SetCanvasSortOrder(layer);
}

// Goes through SetOrder, so it too acts on the bar that started last.
void BottomBar::ResetOrder() { SetOrder(statics().defaultCanvasSortOrder); }

void BottomBar::SetColor(const engine::Color& color) {
  if (view) view->SetMainColor(color);
}

}  // namespace qylvane
