// Shows or hides a named element of a scene from anywhere: while enabled, the control is registered
// under its `elementId`, and `SetVisible` of that id plays its show or hide events. Ids are unique among
// enabled controls: a second control enabled under a taken id is refused (logged) and, when disabled,
// leaves the first one registered.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"

namespace qylvane::behaviours {

class ElementVisibleControl : public engine::Behaviour {
 public:
  std::string elementId;
  engine::EventList<> showEvent;
  engine::EventList<> hideEvent;

  // Plays the show (visible) or hide events of the control registered under `elementId`; nothing
  // for an id without one. A registered control that was destroyed leaves the map instead.
  static void SetVisible(std::string_view elementId, bool visible);
  // Whether a control is registered under the id.
  static bool IsRegistered(std::string_view elementId);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The runtime's map from element id to the control registered under it.
  struct Registry {
    std::map<std::string, engine::Ref<ElementVisibleControl>, std::less<>> instanceMap;
  };
  static Registry& Instances();
};

}  // namespace qylvane::behaviours
