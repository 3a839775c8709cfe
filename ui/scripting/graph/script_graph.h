// ScriptGraph: the units of one graph, their connections and the graph's own variables. Each control
// output leads to at most one control input, and each value input reads from at most one output. The
// graph disposes its units when it goes.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "ui/scripting/graph/script_unit.h"
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

class ScriptGraph {
 public:
  ScriptGraph() = default;
  ~ScriptGraph();
  ScriptGraph(const ScriptGraph&) = delete;
  ScriptGraph& operator=(const ScriptGraph&) = delete;

  // Adds and defines the unit.
  ScriptUnit& Add(std::unique_ptr<ScriptUnit> unit);
  ScriptUnit* Find(std::string_view id) const;
  const std::vector<std::unique_ptr<ScriptUnit>>& units() const { return units_; }

  engine::Result<void> Connect(ControlOutput& from, ControlInput& to);
  engine::Result<void> Connect(ValueOutput& from, ValueInput& to);
  ControlInput* Follow(const ControlOutput& output) const;
  ValueOutput* SourceOf(const ValueInput& input) const;

  // The scene object that runs the graph; its scene is the graph's scene.
  engine::GameObject* owner() const { return owner_.Get(); }
  void SetOwner(engine::Ref<engine::GameObject> owner) { owner_ = std::move(owner); }

  VariableDeclarations variables;

 private:
  std::vector<std::unique_ptr<ScriptUnit>> units_;
  std::unordered_map<const ControlOutput*, ControlInput*> controls_;
  std::unordered_map<const ValueInput*, ValueOutput*> values_;
  engine::Ref<engine::GameObject> owner_;
};

}  // namespace qylvane
