/*
 * Keeps the id-to-control map in step with enabling and disabling, and turns a lookup by id into
 * the found control's events. The map holds `Ref`s, so an entry can outlive its control: enabling
 * under that id takes the entry over, `SetVisible` erases it, and `IsRegistered` merely reports it
 * as absent.
 */
#include "ui/behaviours/element_visible_control.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane::behaviours {

ElementVisibleControl::Registry& ElementVisibleControl::Instances() {
  return engine::Runtime::Current().Get<Registry>();
}

void ElementVisibleControl::OnEnable() {
  auto& map = Instances().instanceMap;
  auto [it, added] = map.try_emplace(elementId, this);
  if (added) return;
  if (!it->second) {
    it->second = this;  // the holder was destroyed without being disabled first
    return;
  }
  engine::Log::Error("ElementVisibleControl: the element id \"" + elementId + "\" is already registered by '" +
                     it->second->gameObject().name() + "'; '" + gameObject().name() + "' is not registered");
}

void ElementVisibleControl::OnDisable() {
  // The lookup uses the id as it is now, so `elementId` must not change while the control is
  // enabled, or the old entry stays behind.
  auto& map = Instances().instanceMap;
  // Only its own entry: a refused duplicate leaves the registered control in place.
  if (auto it = map.find(elementId); it != map.end() && it->second.Get() == this) map.erase(it);
}

void ElementVisibleControl::SetVisible(std::string_view elementId, bool visible) {
  auto& map = Instances().instanceMap;
  auto it = map.find(elementId);
  if (it == map.end()) return;
  ElementVisibleControl* control = it->second.Get();
  if (!control) {
    map.erase(it);
    return;
  }
  if (visible)
    control->showEvent.Invoke();
  else
    control->hideEvent.Invoke();
}

bool ElementVisibleControl::IsRegistered(std::string_view elementId) {
  const auto& map = Instances().instanceMap;
  auto it = map.find(elementId);
  return it != map.end() && it->second;
}

}  // namespace qylvane::behaviours
