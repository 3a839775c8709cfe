// What a level object wants drawn, kept apart from the renderer that draws it: the object borrows a
// renderer from a named pool only while it is inside the visible window, and returns it after.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qylvane {

struct RendererPlan {
  // The pool's name in engine::ObjectPools.
  std::string pool;
  // The borrowed renderer object, null while none is held.
  engine::Ref<engine::GameObject> poolChild;
  // The object under which the borrowed renderer is placed.
  engine::Ref<engine::GameObject> poolChildTransformPlan;
  bool active = false;
  // Notes only: which of the builder's note pools serves this plan.
  int poolIndex = 0;

  // The borrowed renderer while it is still this plan's: one that an event gave back to its pool (and
  // that may since be lent elsewhere) no longer sits under the object it was lent under. `owner` is
  // where a plan without its own object places the renderer.
  engine::GameObject* LentChild(const engine::GameObject& owner) const {
    engine::GameObject* child = active ? poolChild.Get() : nullptr;
    if (!child) return nullptr;
    const engine::GameObject* under = poolChildTransformPlan ? poolChildTransformPlan.Get() : &owner;
    return child->parent() == under ? child : nullptr;
  }
};

}  // namespace qylvane
