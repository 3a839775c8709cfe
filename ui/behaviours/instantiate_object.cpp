#include "ui/behaviours/instantiate_object.h"

#include "engine/core/templates.h"
#include "engine/scene/scene_loader.h"

namespace qylvane::behaviours {

engine::GameObject* InstantiateObject::Instantiate() {
  engine::GameObject* copy = engine::Instantiate(obj, parent.Get());
  // The engine keeps only roots; a copy under a parent stays with it (and the engine warns).
  if (copy && dontDestroyOnLoad) engine::DontDestroyOnLoad(*copy);
  return copy;
}

}  // namespace qylvane::behaviours
