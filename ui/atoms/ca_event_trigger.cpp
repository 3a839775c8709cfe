/*
 * Plays named groups of event lists: the whole message is looked up in an index built at the first
 * message, then the group's entries are either invoked on the spot or each handed to a routine of
 * its own.
 */
#include "ui/atoms/ca_event_trigger.h"

#include "engine/core/log.h"

namespace qylvane {

namespace {
constexpr float kImmediate = 0.000001f;
}

void CAEventTrigger::Init() {
  indexedGroups.clear();
  for (size_t i = 0; i < eventGroups.size(); ++i)
    if (!indexedGroups.emplace(eventGroups[i].name, i).second)
      engine::Log::Error("CAEventTrigger on `" + gameObject().name() + "`: event group `" + eventGroups[i].name +
                         "` is named twice");
}

void CAEventTrigger::Send(const std::string& message) {
  CheckInit();
  const auto found = indexedGroups.find(message);
  if (found == indexedGroups.end()) {
    engine::Log::Warning("Event group `" + message + "` not found.");
    return;
  }
  const size_t group = found->second;
  for (size_t i = 0; i < eventGroups[group].triggers.size(); ++i) {
    Trigger& trigger = eventGroups[group].triggers[i];
    // Offsets count from the message, not from the entry before: with 0.5 and then 0.2, the second
    // entry fires first.
    if (trigger.offset > kImmediate)
      StartRoutine(FireLater(group, i, trigger.offset));
    else
      trigger.events.Invoke();
  }
}

// Positions are kept across the wait instead of references, because the lists may change
// meanwhile; hence the second range check.
engine::Routine CAEventTrigger::FireLater(size_t group, size_t trigger, float offset) {
  co_await engine::WaitSeconds(offset);
  if (group < eventGroups.size() && trigger < eventGroups[group].triggers.size())
    eventGroups[group].triggers[trigger].events.Invoke();
}

}  // namespace qylvane
