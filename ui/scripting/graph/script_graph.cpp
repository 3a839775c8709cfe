/*
 * Owns the units and keeps their connections in two maps keyed by port address, so a connected
 * port must not move while the graph is in use.
 */
#include "ui/scripting/graph/script_graph.h"

namespace qylvane {

ScriptGraph::~ScriptGraph() {
  // Units are disposed while all of them and the connection maps still exist.
  for (auto& unit : units_) unit->Dispose();
}

ScriptUnit& ScriptGraph::Add(std::unique_ptr<ScriptUnit> unit) {
  // The graph is set first, so it is already there when Define runs.
  unit->SetGraph(this);
  unit->Define();
  units_.push_back(std::move(unit));
  return *units_.back();
}

ScriptUnit* ScriptGraph::Find(std::string_view id) const {
  for (const auto& unit : units_)
    if (unit->id() == id) return unit.get();
  return nullptr;
}

engine::Result<void> ScriptGraph::Connect(ControlOutput& from, ControlInput& to) {
  if (controls_.count(&from))
    return engine::Error("the control output '" + from.unit->id() + "." + from.key + "' is already connected");
  controls_[&from] = &to;
  return {};
}

engine::Result<void> ScriptGraph::Connect(ValueOutput& from, ValueInput& to) {
  // The check is on the input alone, so one output can feed several inputs.
  if (values_.count(&to))
    return engine::Error("the value input '" + to.unit->id() + "." + to.key + "' is already connected");
  values_[&to] = &from;
  return {};
}

ControlInput* ScriptGraph::Follow(const ControlOutput& output) const {
  auto it = controls_.find(&output);
  return it == controls_.end() ? nullptr : it->second;
}

ValueOutput* ScriptGraph::SourceOf(const ValueInput& input) const {
  auto it = values_.find(&input);
  return it == values_.end() ? nullptr : it->second;
}

}  // namespace qylvane
