// Runs an event list a number of frames later (`delayFrames`; 0 or less runs it inside `Invoke`),
// optionally once at start. The waits are routines of this component and stop with it.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/ui/event_list.h"

namespace qylvane::behaviours {

class FrameDelay : public engine::Behaviour {
 public:
  int32_t delayFrames = 1;
  bool invokeOnStart = false;
  engine::EventList<> todo;

  void Invoke();

 protected:
  void Start() override;

 private:
  engine::Routine InvokeLater(int32_t frames);
};

}  // namespace qylvane::behaviours
