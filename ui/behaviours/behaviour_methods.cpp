/*
 * Connects method names stored in scene data to calls on the small behaviours. `EnsureRegistered`
 * enters one captureless lambda per name and component type. The lambdas adapt stored arguments to
 * the real parameters: an int becomes a bool, a component stands for its object. Calls after the
 * first in a runtime return at once.
 */
#include "ui/behaviours/behaviour_methods.h"

#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "engine/scene/method_registry.h"
#include "ui/behaviours/back_invoker.h"
#include "ui/behaviours/be_child_of.h"
#include "ui/behaviours/element_visible_setter.h"
#include "ui/behaviours/frame_delay.h"
#include "ui/behaviours/game_ui_service.h"
#include "ui/behaviours/instantiate_object.h"
#include "ui/behaviours/money_display.h"
#include "ui/behaviours/open_link_service.h"
#include "ui/behaviours/scene_manager_helper.h"
#include "ui/events/event_trigger.h"

namespace qylvane::behaviours {

namespace {
// The flag is held by the runtime rather than in a static, so it goes with the runtime whose
// registrations it guards.
struct Registered {
  bool done = false;
};
}  // namespace

void BehaviourMethods::EnsureRegistered() {
  Registered& registered = engine::Runtime::Current().Get<Registered>();
  if (registered.done) return;
  // Set before registering, so a nested call during the registrations below would find the work
  // taken.
  registered.done = true;
  using Helper = SceneManagerHelper;
  engine::MethodRegistry& r = engine::MethodRegistry::Current();
  r.Register<BackInvoker>("InvokeBack", [](BackInvoker& b) { b.InvokeBack(); });
  r.Register<BeChildOf>("Run", [](BeChildOf& b) { b.Run(); });
  r.Register<ElementVisibleSetter>("SetAsVisible", [](ElementVisibleSetter& s) { s.SetAsVisible(); });
  r.Register<ElementVisibleSetter>("SetAsInvisible", [](ElementVisibleSetter& s) { s.SetAsInvisible(); });
  r.Register<FrameDelay>("Invoke", [](FrameDelay& d) { d.Invoke(); });
  // Any nonzero int shows the button, so -1 counts as true too.
  r.Register<GameUIService, int32_t>("SetBackButtonShow",
                                     [](GameUIService& s, int32_t show) { s.SetBackButtonShow(show != 0); });
  r.Register<MoneyDisplay>("ShowMoney", [](MoneyDisplay& m) { m.ShowMoney(); });
  r.Register<OpenLinkService>("OpenLink", [](OpenLinkService& o) { o.OpenLink(); });
  r.Register<InstantiateObject>("Instantiate", [](InstantiateObject& i) { i.Instantiate(); });
  r.Register<Helper, engine::Component*>("DontDestroyBeforeCutIn", [](Helper& h, engine::Component* c) {
    // An argument that resolves to no component makes the call do nothing, where dereferencing it
    // would be undefined behaviour.
    if (c) h.DontDestroyBeforeCutIn(c->gameObject());
  });
  r.Register<Helper, engine::Component*>("DontDestroyOnLoadScene", [](Helper& h, engine::Component* c) {
    if (c) h.DontDestroyOnLoadScene(c->gameObject());
  });
  r.Register<Helper>("ClearDontDestroyOnLoadObject", [](Helper& h) { h.ClearDontDestroyOnLoadObject(); });
  r.Register<Helper, const std::string&>("StartNextScene",
                                         [](Helper& h, const std::string& info) { h.StartNextScene(info); });
  r.Register<Helper, const std::string&>("PreparedNextScene",
                                         [](Helper& h, const std::string& scene) { h.PreparedNextScene(scene); });
  r.Register<Helper, EventTrigger*>("SetLoadOverEvent", [](Helper& h, EventTrigger* t) {
    // The method takes a reference, so a null trigger is dropped here.
    if (t) h.SetLoadOverEvent(*t);
  });
  r.Register<Helper, float>("StartNextScenePrepared",
                            [](Helper& h, float seconds) { h.StartNextScenePrepared(seconds); });
}

}  // namespace qylvane::behaviours
