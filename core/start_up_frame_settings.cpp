/*
 * Sets the target frame rate and makes SimpleCoroutine take its time step from
 * GameManager::DeltaTime.
 */
#include "core/start_up_frame_settings.h"

#include "core/game_manager.h"
#include "core/simple_coroutine.h"
#include "engine/core/time.h"

namespace qylvane {

void ApplyStartUpFrameSettings() {
  engine::Time::Current().SetTargetFrameRate(kStartUpTargetFrameRate);
  SimpleCoroutine::SetDeltaTimeProvider(&GameManager::DeltaTime);
}

}  // namespace qylvane
