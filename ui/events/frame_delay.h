// A one-shot delay on a host component that counts the game's frame delta (`GameClock::DeltaTime`)
// from the frame after the start, as every UI delay does; a delay of 0 or less (or not a number) runs
// the action inside the call. Stopped with the host's StopRoutine, or when the host goes.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace qylvane {

class FrameDelay {
 public:
  // The handle of the started delay; invalid when the action already ran, or when the host is inactive
  // (the start is refused and logged, and the action never runs).
  static engine::RoutineHandle Start(engine::Behaviour& host, double seconds, std::function<void()> action,
                                     std::string name = {});
};

}  // namespace qylvane
