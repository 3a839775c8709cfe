#include "core/app/start_up_frame_settings.h"

#include "engine/core/time.h"

namespace qylvane {

void ApplyStartUpFrameSettings() {
  engine::Time::Current().SetTargetFrameRate(kStartUpTargetFrameRate);
}

}  // namespace qylvane
