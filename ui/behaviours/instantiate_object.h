// Copies a template (by its key in `engine::Templates`) under a parent object, or at the roots when the
// parent is missing; with `dontDestroyOnLoad` the copy is moved to the engine's kept scene.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qylvane::behaviours {

class InstantiateObject : public engine::Behaviour {
 public:
  std::string obj;
  engine::Ref<engine::GameObject> parent;
  bool dontDestroyOnLoad = false;

  // The copy; null (logged) for an unknown template.
  engine::GameObject* Instantiate();
};

}  // namespace qylvane::behaviours
