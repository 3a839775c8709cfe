// ScriptUnit: one node of a graph. Its definition step makes its ports (named by key); the graph
// connects them and runs the flows through them. Dispose runs when the graph goes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/scripting/graph/script_ports.h"

namespace qylvane {

class ScriptGraph;

class ScriptUnit {
 public:
  virtual ~ScriptUnit() = default;

  // Dispose comes first in the slot order: units that own resources release them here.
  virtual void Dispose() {}
  // Makes the ports; a redefinition replaces them.
  virtual void Definition() = 0;

  // Clears the ports, runs Definition and gives the value inputs their saved defaults.
  void Define();
  // A value input's saved default, kept across redefinitions.
  void SetDefaultValue(std::string key, LuaValue value);

  const std::string& id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }
  ScriptGraph* graph() const { return graph_; }
  void SetGraph(ScriptGraph* graph) { graph_ = graph; }

  ControlInput* FindControlInput(std::string_view key) const;
  ControlOutput* FindControlOutput(std::string_view key) const;
  ValueInput* FindValueInput(std::string_view key) const;
  ValueOutput* FindValueOutput(std::string_view key) const;

  const std::vector<std::unique_ptr<ControlInput>>& controlInputs() const { return controlInputs_; }
  const std::vector<std::unique_ptr<ControlOutput>>& controlOutputs() const { return controlOutputs_; }
  const std::vector<std::unique_ptr<ValueInput>>& valueInputs() const { return valueInputs_; }
  const std::vector<std::unique_ptr<ValueOutput>>& valueOutputs() const { return valueOutputs_; }
  // The declared successions: which control input leads to which output.
  const std::vector<std::pair<ControlInput*, ControlOutput*>>& successions() const { return successions_; }

 protected:
  ControlInput& ControlInputPort(std::string key, ControlInput::Plain plain);
  ControlInput& ControlInputCoroutine(std::string key, ControlInput::RoutineEntry routine);
  ControlOutput& ControlOutputPort(std::string key);
  ValueInput& ValueInputPort(std::string key, LuaValue defaultValue = {});
  ValueOutput& ValueOutputPort(std::string key, std::function<LuaValue(ScriptFlow&)> getter = {});
  void Succession(ControlInput& input, ControlOutput& output) { successions_.emplace_back(&input, &output); }

 private:
  std::string id_;
  ScriptGraph* graph_ = nullptr;
  std::vector<std::unique_ptr<ControlInput>> controlInputs_;
  std::vector<std::unique_ptr<ControlOutput>> controlOutputs_;
  std::vector<std::unique_ptr<ValueInput>> valueInputs_;
  std::vector<std::unique_ptr<ValueOutput>> valueOutputs_;
  std::vector<std::pair<ControlInput*, ControlOutput*>> successions_;
  std::vector<std::pair<std::string, LuaValue>> defaultValues_;
};

}  // namespace qylvane
