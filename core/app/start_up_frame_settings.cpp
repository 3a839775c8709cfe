#include "core/app/start_up_frame_settings.h"

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/time.h"

namespace qylvane {

void ApplyStartUpFrameSettings() {
  engine::Time::Current().SetTargetFrameRate(kStartUpTargetFrameRate);
  SimpleCoroutine::SetDeltaTimeProvider(&GameManager::DeltaTime);
}

}  // namespace qylvane
