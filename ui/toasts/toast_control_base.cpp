#include "ui/toasts/toast_control_base.h"

#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

void ToastControlBase::Start() {
  SceneManager* scenes = GameManager::CurrentSceneManager();
  if (scenes && !gameObject().parent())
    scenes->DontDestroyOnLoadScene(gameObject());
  else if (!gameObject().parent())
    engine::DontDestroyOnLoad(gameObject());
  StartRoutine(ShowThenDestroy(), "ShowThenDestroy");
}

engine::Routine ToastControlBase::ShowThenDestroy() {
  if (TweenInfo* in = slideIn.Get()) in->Replay();
  const float delay = DestroyDelay();
  bool leaving = false;
  // A toast is switched on after the start step of a frame and starts in the next one, so it has been
  // on screen for this frame's delta already: counting it keeps the stay at exactly `delay`.
  for (;;) {
    shownFor_ += GameClock::Current().DeltaTime();
    if (shownFor_ >= delay) break;
    if (!leaving && shownFor_ >= delay - kSlideSeconds) {
      leaving = true;
      if (TweenInfo* out = slideOut.Get()) out->Replay();
    }
    co_await engine::NextFrame{};
  }
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
