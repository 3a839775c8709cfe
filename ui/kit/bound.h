// Listeners bound to an object: a call of one of its methods (or of a function given the object) that
// does nothing once the object is destroyed, in place of a hand-written `if (ref) ref->...` guard.
//   kit::OnClick(button, window, &WindowControl::Submit, 1);
//   kit::Listen(tween.onComplete, panel, &PanelControl::Hide);
// Fixed arguments come first; an event's own arguments follow them when the method takes them, and are
// dropped when it does not.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/event_list.h"

namespace qylvane::kit {

template <class T, class F, class... A>
auto Bound(T& target, F call, A... fixed) {
  return [ref = engine::Ref<T>(&target), call = std::move(call),
          fixed = std::make_tuple(std::move(fixed)...)](auto&&... event) {
    T* self = ref.Get();
    if (!self) return;
    std::apply(
        [&](const auto&... bound) {
          if constexpr (std::is_member_pointer_v<F>) {
            if constexpr (std::is_invocable_v<const F&, T*, const A&..., decltype(event)...>)
              std::invoke(call, self, bound..., std::forward<decltype(event)>(event)...);
            else
              std::invoke(call, self, bound...);
          } else {
            if constexpr (std::is_invocable_v<const F&, T&, const A&..., decltype(event)...>)
              std::invoke(call, *self, bound..., std::forward<decltype(event)>(event)...);
            else
              std::invoke(call, *self, bound...);
          }
        },
        fixed);
  };
}

// Adds a bound call to an event list; the list's id of it.
template <class... E, class T, class F, class... A>
typename engine::EventList<E...>::Id Listen(engine::EventList<E...>& list, T& target, F call, A... fixed) {
  return list.AddListener(Bound(target, std::move(call), std::move(fixed)...));
}

template <class T, class F, class... A>
engine::EventList<>::Id OnClick(engine::Button& button, T& target, F call, A... fixed) {
  return Listen(button.onClick(), target, std::move(call), std::move(fixed)...);
}

}  // namespace qylvane::kit
