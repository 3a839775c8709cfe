// Opens a popup from scene data without code: its title and text (or their locale keys), its type,
// and the event lists run when it closes (`onClose` always, then `onConfirm` for a non-zero result,
// else `onCancel`). Screens bind `Show` to their own events.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/event_list.h"

namespace qylvane {

class PopupWindowService : public engine::Behaviour {
 public:
  std::string title;
  std::string content;
  int32_t type = 0;
  bool isLocal = false;
  engine::EventList<> onClose;
  engine::EventList<> onConfirm;
  engine::EventList<> onCancel;

  // Through the factory's instance (a caller error without one).
  void Show();
};

}  // namespace qylvane
