// A scene's handler of one type of the after-play answer's extra data: the presentation hands it the
// entry's data, runs its `onProcess` list and waits until a handler it runs calls Over. Handlers
// register with AfterPlayPresentation::AddExtraDataProcessor; the registry outlives scenes and is
// cleaned of destroyed handlers when the presentation reaches them.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/event_list.h"

namespace qylvane {

class ExtraDataProcessor : public engine::Behaviour {
 public:
  std::string type;
  std::string data;
  engine::EventList<> onProcess;
  bool processed = false;

  // Runs `onProcess` and waits until Over; the presentation bounds the wait.
  engine::Routine Process();
  void Over() { processed = true; }
};

}  // namespace qylvane
