#include "songselect/scene/play_back_lock.h"

#include "engine/core/runtime.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

PlayBackLock& PlayBackLock::Current() { return engine::Runtime::Current().Get<PlayBackLock>(); }

void PlayBackLock::Take() {
  // A logout between a play and its return clears every count; the next play takes its own again.
  BottomBar::BackLock().Lock();
  held_ = true;
}

void PlayBackLock::GiveBack() {
  if (!held_) return;
  held_ = false;
  BottomBar::BackLock().Unlock();
}

}  // namespace qylvane
