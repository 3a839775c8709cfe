// A tap target of the song grid's own hit test: the grid takes no touches through the UI, so an object
// on the "UI" layer that carries one of these and a collider runs its click event when a tap hits it.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace qylvane {

class RayCastButton : public engine::Behaviour {
 public:
  std::function<void()> clickEvent;
  void OnClick() {
    if (auto click = clickEvent) click();
  }
};

}  // namespace qylvane
