// StartEventUnit: where a graph's flows begin when its machine starts ("trigger").
#pragma once

#include "ui/scripting/graph/script_unit.h"

namespace qylvane {

class StartEventUnit : public ScriptUnit {
 public:
  void Definition() override { trigger = &ControlOutputPort("trigger"); }

  ControlOutput* trigger = nullptr;
};

}  // namespace qylvane
