/*
 * Looks up the delta and the host afresh on each call, preferring a value set here.
 */
#include "core/app/game_clock.h"

#include "core/app/frame_control.h"
#include "core/app/game_manager.h"
#include "engine/core/runtime.h"

namespace qylvane {

GameClock& GameClock::Current() { return engine::Runtime::Current().Get<GameClock>(); }

float GameClock::DeltaTime() const {
  // Tests for presence, not value: a fixed delta of 0 still counts.
  if (fixedDelta_) return *fixedDelta_;
  return FrameControl::DeltaTime();
}

engine::Behaviour* GameClock::host() const {
  if (engine::Behaviour* set = host_.Get()) return set;
  return GameManager::Instance();
}

}  // namespace qylvane
