// SceneVariables: the graph variables of one scene, on one of its root objects. A scene that is not
// loaded, or has no such object, has no scene variables.
#pragma once

#include "engine/core/component.h"
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

class SceneVariables : public engine::Component {
 public:
  // The variables of the scene `sceneHandle` names, or null.
  static SceneVariables* Of(int sceneHandle);

  VariableDeclarations declarations;
};

}  // namespace qylvane
