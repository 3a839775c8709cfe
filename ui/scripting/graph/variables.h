// Variables: a scene object's own graph variables, read and written by the graphs and scripts that
// name the object.
#pragma once

#include "engine/core/component.h"
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

class Variables : public engine::Component {
 public:
  VariableDeclarations declarations;
};

}  // namespace qylvane
