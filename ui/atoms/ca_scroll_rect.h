// Passes a scroll view's movement on: each change of its scroll position sends every target its
// message (the position itself is not passed). The scroll view is a component of the atom's object
// that reports its changes through `ScrollValueSource`.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/event_list.h"
#include "engine/ui/scroll_value_source.h"
#include "ui/atoms/ca_component.h"
#include "ui/atoms/ca_message_targets.h"

namespace qylvane {

// What a scroll view offers the atom: its event of scroll-position changes (engine::ScrollRect has it).
using ScrollValueSource = engine::ScrollValueSource;

class CAScrollRect : public CAComponent {
 public:
  std::vector<CAMessageTarget> onValueChanged;

 protected:
  // Subscribes when the atom is made (its object wakes); without a scroll view it logs an error.
  void Awake() override;
};

}  // namespace qylvane
