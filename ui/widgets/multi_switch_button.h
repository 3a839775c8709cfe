// A button that cycles through a fixed number of states, showing the image of the current state
// only, and reports each click through its own event list after the state has moved on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/event_list.h"
#include "engine/ui/image.h"

namespace qylvane {

class MultiSwitchButton : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::Button> button;
  engine::EventList<> onClick;
  int32_t maxIndex = 0;  // the number of states
  std::vector<engine::Ref<engine::Image>> images;

  int32_t NowIndex() const { return _nowIndex; }
  // A value at or past `maxIndex` wraps to 0; a negative value is kept and shows no image.
  void SetNowIndex(int32_t value);

 protected:
  void Start() override;

 private:
  void Click();

  int32_t _nowIndex = 0;
};

}  // namespace qylvane
