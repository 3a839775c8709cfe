/*
 * Runs the action inside the call or hands it to a routine on the host, depending on the delay.
 */
#include "ui/events/frame_delay.h"

#include "core/app/simple_coroutine.h"

namespace qylvane {

engine::RoutineHandle FrameDelay::Start(engine::Behaviour& host, double seconds, std::function<void()> action,
                                        std::string name) {
  // Negated so that NaN takes the immediate path too.
  if (!(seconds > 0)) {
    action();
    return {};
  }
  return host.StartRoutine(SimpleCoroutine::Delay(seconds, std::move(action)), std::move(name));
}

}  // namespace qylvane
