/*
 * Binds method names to small lambdas that forward to the typed component, so a call by name ends
 * in an ordinary method call. Entries are keyed by component type as well as name, which lets
 * three tween types each have their own "Play". A flag held by the runtime makes repeated calls
 * return early.
 */
#include "ui/atoms/atom_methods.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/scene/method_registry.h"
#include "ui/atoms/ca_component.h"
#include "ui/tween/rect_tween.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_init_info.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"
#include "ui/widgets/multi_switch_button.h"

namespace qylvane {

namespace {
// Kept as a runtime service rather than a static, so a new runtime starts with `done` false and
// fills its own registry.
struct Registered {
  bool done = false;
};
}  // namespace

void AtomMethods::EnsureRegistered() {
  Registered& registered = engine::Runtime::Current().Get<Registered>();
  if (registered.done) return;
  registered.done = true;
  engine::MethodRegistry& r = engine::MethodRegistry::Current();
  r.Register<CAComponent, const std::string&>("Send", [](CAComponent& c, const std::string& m) { c.Send(m); });
  r.Register<TweenInfo>("Play", [](TweenInfo& t) { t.Play(); });
  r.Register<TweenInfo>("Replay", [](TweenInfo& t) { t.Replay(); });
  r.Register<TweenInfo>("Over", [](TweenInfo& t) { t.Over(); });
  r.Register<TweenInitInfo>("Init", [](TweenInitInfo& t) { t.Init(); });
  r.Register<TweenOneShootControl>("Play", [](TweenOneShootControl& t) { t.Play(); });
  r.Register<TweenOneShootControl>("Stop", [](TweenOneShootControl& t) { t.Stop(); });
  r.Register<TweenStateControl, int32_t>("SetState", [](TweenStateControl& t, int32_t s) { t.SetState(s); });
  r.Register<RectTransformTween>("Play", [](RectTransformTween& t) { t.Play(); });
  r.Register<RectTransformTween>("Terminate", [](RectTransformTween& t) { t.Terminate(); });
  // The registered name has no "Set", although it writes the index through SetNowIndex.
  r.Register<MultiSwitchButton, int32_t>("NowIndex", [](MultiSwitchButton& b, int32_t i) { b.SetNowIndex(i); });
}

}  // namespace qylvane
