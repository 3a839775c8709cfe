// The code atom of named groups of timed calls: the message names a group, and each of its entries
// fires at once or after its offset in seconds of scaled game time, in array order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/event_list.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CAEventTrigger : public CAComponent {
 public:
  struct Trigger {
    engine::EventList<> events;
    float offset = 0;  // seconds; above 0.000001 waits in a routine of this atom
  };
  struct EventGroup {
    std::string name;
    std::vector<Trigger> triggers;
  };

  std::vector<EventGroup> eventGroups;
  // Group name to its index in `eventGroups`, built by `Init`.
  std::map<std::string, size_t, std::less<>> indexedGroups;

  // Plays the group named by the whole message; an unknown name is warned about and fires nothing.
  void Send(const std::string& message) override;
  // Names must be unique: a repeated name is an error, and its later groups cannot be played.
  void Init() override;

 private:
  engine::Routine FireLater(size_t group, size_t trigger, float offset);
};

}  // namespace qylvane
