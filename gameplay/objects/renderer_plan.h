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
};

}  // namespace qylvane
