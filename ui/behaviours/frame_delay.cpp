#include "ui/behaviours/frame_delay.h"

namespace qylvane::behaviours {

void FrameDelay::Start() {
  if (invokeOnStart) Invoke();
}

void FrameDelay::Invoke() {
  if (delayFrames <= 0) {
    todo.Invoke();
    return;
  }
  StartRoutine(InvokeLater(delayFrames));
}

engine::Routine FrameDelay::InvokeLater(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) co_await engine::NextFrame{};
  todo.Invoke();
}

}  // namespace qylvane::behaviours
