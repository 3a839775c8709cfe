#include "ui/events/frame_delay.h"

#include "core/app/game_clock.h"

namespace qylvane {

namespace {

engine::Routine Countdown(double seconds, std::function<void()> action) {
  // The start frame never counts.
  co_await engine::NextFrame();
  for (;;) {
    seconds -= GameClock::Current().DeltaTime();
    if (seconds <= 0) break;
    co_await engine::NextFrame();
  }
  action();
}

}  // namespace

engine::RoutineHandle FrameDelay::Start(engine::Behaviour& host, double seconds, std::function<void()> action,
                                        std::string name) {
  if (!(seconds > 0)) {
    action();
    return {};
  }
  return host.StartRoutine(Countdown(seconds, std::move(action)), std::move(name));
}

}  // namespace qylvane
