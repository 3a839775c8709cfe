/*
 * Runs a screen's life as routines guarded by its phase. Start launches Enter; the exit calls
 * check for Shown and launch a routine that moves the phase to Exiting. In each routine a
 * PhaseOnEnd settles the phase and an InputLock frees input when the frame goes, so early returns
 * and exceptions need no cleanup of their own.
 */
#include "ui/kit/screen.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "ui/kit/input_lock.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::kit {

Screen::PhaseOnEnd::~PhaseOnEnd() {
  // Gone is final, so a guard ending late cannot bring the screen back.
  if (screen_.phase_ == Phase::Gone) return;
  screen_.phase_ = done_ ? to_ : from_;
}

void Screen::Start() { StartRoutine(Enter(), "ScreenEnter"); }

void Screen::OnEnable() {
  // Registers during Entering too; Back itself refuses until the screen is Shown.
  if (phase_ != Phase::Suspended && phase_ != Phase::Gone) RegisterBack();
}

void Screen::OnDisable() { UnregisterBack(); }

bool Screen::Back() {
  if (phase_ != Phase::Shown) return false;
  OnBack();
  return true;
}

bool Screen::ExitTo(std::string scene, double transTime, double delay) {
  if (phase_ != Phase::Shown) return false;
  // True means the routine started, not that the scene changed.
  return StartRoutine(SwitchAway(std::move(scene), transTime, delay), "ScreenExit").IsValid();
}

bool Screen::ExitAdditive(std::string scene, double exitSeconds) {
  if (phase_ != Phase::Shown) return false;
  if (!engine::SceneLoader::Current().IsRegistered(scene)) {
    engine::Log::Error("Screen '" + gameObject().name() + "' cannot leave for unknown scene '" + scene + "'");
    return false;
  }
  return StartRoutine(LoadAdditive(std::move(scene), exitSeconds), "ScreenExit").IsValid();
}

bool Screen::Suspend() {
  if (phase_ != Phase::Shown) return false;
  phase_ = Phase::Suspended;
  UnregisterBack();
  OnSuspending();
  Play(disappear);
  return true;
}

bool Screen::Resume() {
  if (phase_ != Phase::Suspended) return false;
  phase_ = Phase::Shown;
  // A disabled screen is left to OnEnable, which registers it now that the phase is Shown.
  if (isActiveAndEnabled()) RegisterBack();
  OnResuming();
  Play(appear);
  return true;
}

engine::Routine Screen::Enter() {
  // Both outcomes are Shown, so a stopped entrance does not leave the screen stuck in Entering.
  PhaseOnEnd end(*this, Phase::Shown, Phase::Shown);
  InputLock lock = enterSeconds > 0 ? InputLock::Take() : InputLock();
  OnEntering();
  Play(appear);
  if (enterSeconds > 0) co_await engine::WaitSeconds(enterSeconds);
  lock.Release();
  end.Complete();
  // The guard writes the phase only after OnEntered returns, so it is set here for the hook to see
  // Shown.
  phase_ = Phase::Shown;
  OnEntered();
}

engine::Routine Screen::SwitchAway(std::string scene, double transTime, double delay) {
  phase_ = Phase::Exiting;
  PhaseOnEnd end(*this, Phase::Shown, Phase::Gone);
  InputLock lock = InputLock::Take();
  OnExiting();
  Play(disappear);
  engine::Routine wait = SimpleCoroutine::Delay(delay, [] {});
  co_await std::move(wait);
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (!scenes || !scenes->StartNextScene(scene, transTime)) {
    engine::Log::Error("Screen '" + gameObject().name() + "' could not switch to '" + scene + "'");
    // Leaves without Complete, so the guard returns the screen to Shown.
    co_return;
  }
  end.Complete();
}

engine::Routine Screen::LoadAdditive(std::string scene, double exitSeconds) {
  phase_ = Phase::Exiting;
  PhaseOnEnd end(*this, Phase::Shown, Phase::Gone);
  InputLock lock = InputLock::Take();
  engine::SceneLoader& loader = engine::SceneLoader::Current();
  // This screen's scene is looked up by handle before the next one loads; if none matches, the
  // name stays empty and nothing is unloaded.
  const int ownHandle = gameObject().sceneHandle();
  std::string ownScene;
  for (const engine::Scene& loaded : loader.loadedScenes())
    if (loaded.handle == ownHandle) ownScene = loaded.name;
  std::shared_ptr<engine::SceneOperation> load = loader.LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
  if (!load) co_return;
  co_await load;
  loader.SetActiveScene(load->scene());
  // The hook and the disappear list wait until the next scene is loaded and active, so a load that
  // never starts plays neither.
  OnExiting();
  Play(disappear);
  if (exitSeconds > 0) co_await engine::WaitSeconds(exitSeconds);
  end.Complete();
  // Input, the back action and the phase are settled before the unload of the scene this screen
  // belongs to is asked for.
  lock.Release();
  UnregisterBack();
  phase_ = Phase::Gone;
  if (!ownScene.empty()) loader.UnloadSceneAsync(ownScene);
}

void Screen::RegisterBack() {
  // An index of 0 means unregistered, so repeated calls add no second entry.
  if (!handlesBack || backIndex_ != 0) return;
  backIndex_ = BottomBar::Back([self = engine::Ref<Screen>(this)] {
    if (Screen* screen = self.Get()) screen->Back();
  });
}

void Screen::UnregisterBack() {
  if (backIndex_ != 0) BottomBar::RemoveBack(backIndex_);
  backIndex_ = 0;
}

void Screen::Play(const engine::Ref<EventTrigger>& events) {
  if (EventTrigger* trigger = events.Get()) trigger->StartEvents();
}

}  // namespace qylvane::kit
