/*
 * Runs the collections scene from its first frames to its way out. OnEntering publishes the
 * controller and starts Entry, which waits for the callback left in PlayIntro, calls it, sets the
 * bar order and plays the intro. OnBack starts the exit, and OnDestroy undoes the bar order. The
 * callback, the instance and the lock live in the runtime, so callers can reach them without
 * holding the controller.
 */
#include "collections/scene/collections_control.h"

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "menu/main/main_menu_access.h"
#include "menu/main/op_lock.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

struct CollectionsStatics {
  std::function<void()> playIntro;
  engine::Ref<CollectionsControl> instance;
};

// The scene's own lock, apart from the main menu's.
struct CollectionsOpLock {
  menu::OpLock lock;
};

CollectionsStatics& Statics() { return engine::Runtime::Current().Get<CollectionsStatics>(); }

}  // namespace

std::function<void()>& CollectionsControl::PlayIntro() { return Statics().playIntro; }

bool CollectionsControl::GetOperationLock() {
  return engine::Runtime::Current().Get<CollectionsOpLock>().lock.Acquire();
}

CollectionsControl* CollectionsControl::Instance() { return Statics().instance.Get(); }

void CollectionsControl::OnEntering() {
  Statics().instance = this;
  StartRoutine(Entry(), "CollectionsControl.Entry");
}

engine::Routine CollectionsControl::Entry() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  engine::WaitUntil prepared([] { return bool(PlayIntro()); });
  co_await prepared;
  // Moved out and emptied before the call, so a callback that sets PlayIntro again does not have
  // its new value wiped.
  std::function<void()> intro = std::move(PlayIntro());
  PlayIntro() = nullptr;
  intro();
  BottomBar::SetOrder(kBarOrder);
  introPlayed_ = true;
  if (introAnim) introAnim->Play();
  co_await engine::WaitSeconds(kCoverSeconds);
  for (const engine::Ref<engine::GameObject>& cover : objectsToDestroy) engine::Destroy(cover.Get());
}

void CollectionsControl::OnBack() {
  if (sceneChanged_) return;
  sceneChanged_ = true;
  if (collectionsTabControl) collectionsTabControl->OnBack();
  if (outroAnim) outroAnim->Play();
  if (menu::MainMenuAccess* menu = menu::MainMenuAccess::Current()) menu->Reactivate();
  ExitTo(kMenuScene, 0, kLeaveSeconds);
}

void CollectionsControl::OnDestroy() {
  // introPlayed_ is set right after SetOrder, so a scene destroyed while Entry still waits leaves
  // the bars alone.
  kit::Screen::OnDestroy();
  // The bars go back under the next scene once this one has gone.
  if (introPlayed_) BottomBar::ResetOrder();
}

}  // namespace qylvane
