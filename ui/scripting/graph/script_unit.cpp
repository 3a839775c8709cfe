/*
 * Builds a unit's ports and finds them by key. Define empties the lists and calls Definition,
 * whose overrides fill them through the port makers below, then copies the saved defaults onto the
 * new inputs. Ports are allocated one by one, so pointers to them survive growth of the lists, but
 * not the next Define.
 */
#include "ui/scripting/graph/script_unit.h"

namespace qylvane {

namespace {
// Gives the first match, so a later port with a repeated key is not found.
template <class Port>
Port* FindPort(const std::vector<std::unique_ptr<Port>>& ports, std::string_view key) {
  for (const auto& port : ports)
    if (port->key == key) return port.get();
  return nullptr;
}
}  // namespace

void ScriptUnit::Define() {
  controlInputs_.clear();
  controlOutputs_.clear();
  valueInputs_.clear();
  valueOutputs_.clear();
  // Successions point at the ports just freed, so they have to go too.
  successions_.clear();
  Definition();
  // Must follow Definition, which makes the inputs. A saved key without a matching input is
  // skipped but kept for a later definition.
  for (const auto& [key, value] : defaultValues_)
    if (ValueInput* input = FindValueInput(key)) input->defaultValue = value;
}

void ScriptUnit::SetDefaultValue(std::string key, LuaValue value) {
  // The live port gets a copy here; the original is moved into the saved list, from which Define
  // restores it.
  if (ValueInput* input = FindValueInput(key)) input->defaultValue = value;
  for (auto& [k, v] : defaultValues_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  defaultValues_.emplace_back(std::move(key), std::move(value));
}

ControlInput* ScriptUnit::FindControlInput(std::string_view key) const { return FindPort(controlInputs_, key); }
ControlOutput* ScriptUnit::FindControlOutput(std::string_view key) const { return FindPort(controlOutputs_, key); }
ValueInput* ScriptUnit::FindValueInput(std::string_view key) const { return FindPort(valueInputs_, key); }
ValueOutput* ScriptUnit::FindValueOutput(std::string_view key) const { return FindPort(valueOutputs_, key); }

// Leaves `routine` empty; ScriptMachine::Enter tests `plain` to decide how to run an input.
ControlInput& ScriptUnit::ControlInputPort(std::string key, ControlInput::Plain plain) {
  auto port = std::make_unique<ControlInput>();
  port->unit = this;
  port->key = std::move(key);
  port->plain = std::move(plain);
  controlInputs_.push_back(std::move(port));
  return *controlInputs_.back();
}

ControlInput& ScriptUnit::ControlInputCoroutine(std::string key, ControlInput::RoutineEntry routine) {
  auto port = std::make_unique<ControlInput>();
  port->unit = this;
  port->key = std::move(key);
  port->routine = std::move(routine);
  controlInputs_.push_back(std::move(port));
  return *controlInputs_.back();
}

ControlOutput& ScriptUnit::ControlOutputPort(std::string key) {
  controlOutputs_.push_back(std::make_unique<ControlOutput>(ControlOutput{this, std::move(key)}));
  return *controlOutputs_.back();
}

ValueInput& ScriptUnit::ValueInputPort(std::string key, LuaValue defaultValue) {
  valueInputs_.push_back(std::make_unique<ValueInput>(ValueInput{this, std::move(key), std::move(defaultValue), true}));
  return *valueInputs_.back();
}

ValueOutput& ScriptUnit::ValueOutputPort(std::string key, std::function<LuaValue(ScriptFlow&)> getter) {
  valueOutputs_.push_back(std::make_unique<ValueOutput>(ValueOutput{this, std::move(key), std::move(getter)}));
  return *valueOutputs_.back();
}

}  // namespace qylvane
