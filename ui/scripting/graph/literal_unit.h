// LiteralUnit: a fixed value saved with the graph, on its output "output".
#pragma once

#include "ui/scripting/graph/script_unit.h"

namespace qylvane {

class LiteralUnit : public ScriptUnit {
 public:
  explicit LiteralUnit(LuaValue value) : value_(std::move(value)) {}
  void Definition() override {
    ValueOutputPort("output", [this](ScriptFlow&) { return value_; });
  }

 private:
  LuaValue value_;
};

}  // namespace qylvane
