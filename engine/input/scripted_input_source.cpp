/*
 * Plays a list of timed events into the input system, handing over at each call those the clock
 * has reached.
 */
#include "engine/input/scripted_input_source.h"

namespace engine {

ScriptedInputSource::ScriptedInputSource(std::vector<ScriptedTouchEvent> events, ScreenSize screen)
    : events_(std::move(events)), screen_(screen) {}

void ScriptedInputSource::Collect(std::vector<InputEvent>& out) {
  if (!judgingNow_) return;
  double now = judgingNow_();
  // Stops at the first event still ahead of the clock, so a later entry with a smaller time waits
  // behind it.
  while (next_ < events_.size() && events_[next_].t <= now) {
    const ScriptedTouchEvent& e = events_[next_++];
    if (e.backKey) {
      out.push_back(InputEvent::Escape());
      continue;
    }
    double time = toTouchClock_ ? toTouchClock_(e.t) : e.t;
    out.push_back(InputEvent::Finger(e.finger, e.phase, e.x, e.y, time));
  }
}

}  // namespace engine
