// ApplicationVariables: the graph variables of the whole application (a runtime service), shared by
// every graph in every scene.
#pragma once

#include "engine/core/runtime.h"
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

struct ApplicationVariables {
  static ApplicationVariables& Current() { return engine::Runtime::Current().Get<ApplicationVariables>(); }

  VariableDeclarations declarations;
};

}  // namespace qylvane
