#include "ui/events/event_trigger.h"

#include <algorithm>

#include "core/app/simple_coroutine.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {

namespace {

// The list is copied: the entry fires what it held when the sequence started.
engine::Routine FireAfter(double seconds, engine::EventList<> events) {
  co_await engine::WaitSeconds(seconds);
  events.Invoke();
}

}  // namespace

void EventTrigger::OnEnable() {
  if (playOnEnable) StartEvents();
}

void EventTrigger::Start() {
  if (playOnStart) StartEvents();
}

void EventTrigger::OnDisable() {
  if (playOnDisable) StartEvents();
}

bool EventTrigger::refusing() const { return _refuseInvoke && refuseTimer_.IsRunning(); }

void EventTrigger::StartEvents() {
  if (refuseInvokeWhileTouchBlocked && TouchBlocker::Blocked()) return;
  if (_refuseInvoke && refuseTimer_.IsRunning()) return;
  _refuseInvoke = false;

  if (refuseInvokeBeforeEventsFinished && !triggers.empty()) {
    float longest = triggers.front().offset;
    for (const Trigger& trigger : triggers) longest = std::max(longest, trigger.offset);
    _refuseInvoke = true;
    refuseTimer_ = SimpleCoroutine::SimpleDelay(*this, longest, [this] { _refuseInvoke = false; });
  }

  // A copy of the list: a call may edit the triggers of this very component.
  std::vector<Trigger> entries = triggers;
  for (Trigger& trigger : entries) {
    if (static_cast<double>(trigger.offset) > kImmediateOffset)
      StartRoutine(FireAfter(trigger.offset, trigger.events));
    else
      trigger.events.Invoke();
  }
}

void EventTrigger::StopAllEvent() {
  StopAllRoutines();
  _refuseInvoke = false;
  refuseTimer_ = {};
}

}  // namespace qylvane
