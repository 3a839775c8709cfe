// The code atom that opens a popup from authored data: its title and text (or their locale keys) are
// set by messages, and the chosen button's number goes to `callback`.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/event_list.h"
#include "ui/atoms/ca_component.h"

namespace qylvane {

class CAPopupWindow : public CAComponent {
 public:
  std::string title;
  std::string content;
  bool isLocal = false;  // title and content are locale keys
  engine::EventList<int32_t> callback;

  // Any message opens a popup of type 0.
  void Send(const std::string& message) override;
  // "stLocal" (value > 0 makes the texts keys) and "show" (opens a popup of that type) answer 0.
  int32_t SendI(const std::string& message, int32_t value) override;
  // "st.title" and "st.content" set the text.
  std::string SendS(const std::string& message, const std::string& value) override;

 private:
  // Through the popup factory; a missing factory or a type without a window is logged and opens none.
  void Open(int32_t type);
};

}  // namespace qylvane
