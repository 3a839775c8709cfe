// LuaUnit: what the two script units share. Each has its own scope in the interpreter; before each
// entry the scope gets "vsvar" (the variable bridge), "gameObject" (the graph's object) and one field
// per argument input ("a" to "j"). A plain entry calls the script once; a coroutine entry runs it as a
// Lua coroutine resumed once per step, waiting on what the script yields, and continues at "output"
// with the function's return values in "ReturnValues"; all its steps spend one call's budget. A script
// error ends the flow with the error, and a script that fails (or a coroutine dropped before it ends)
// gives back the touch and back locks it took and still holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "ui/scripting/graph/script_unit.h"
#include "ui/scripting/lua_runtime.h"
#include "ui/scripting/units/lua_vs_variable_access.h"

namespace qylvane {

class LuaUnit : public ScriptUnit {
 public:
  static constexpr int32_t kMaxArguments = 10;

  LuaUnit() : vsvar(std::make_shared<LuaVSVariableAccess>()) {}

  int32_t ArgumentCount() const { return _argumentCount; }
  // Clamped to 0 to 10; takes effect at the next definition.
  void SetArgumentCount(int32_t count);
  bool Coroutine() const { return _coroutine; }
  void SetCoroutine(bool coroutine) { _coroutine = coroutine; }

  ControlInput* input = nullptr;
  ControlOutput* output = nullptr;
  ValueOutput* ReturnValues() const { return returnValues_; }
  // The last return values.
  const std::vector<LuaValue>& Result() const { return result; }
  LuaRuntime& Runtime() { return runtime; }

  void Dispose() override { runtime.Dispose(); }
  void Definition() override;

 protected:
  // Before the ports are made (the inline script compiles its body).
  virtual void BeforePorts() {}
  // After them (the file script forgets it has run).
  virtual void AfterPorts() {}
  // Inside Prepare, before the arguments are set (the file script's first run).
  virtual engine::Result<void> BeforeArguments() { return {}; }
  // The function the entries call, as a script expression.
  virtual std::string Function() const = 0;

  LuaRuntime runtime;
  std::shared_ptr<LuaVSVariableAccess> vsvar;
  std::vector<ValueInput*> multiInputs;
  std::vector<LuaValue> result;

 private:
  class CoroutineEntry;

  engine::Result<void> Prepare(ScriptFlow& flow);
  engine::Result<ControlOutput*> PlainEntry(ScriptFlow& flow);

  int32_t _argumentCount = 0;
  bool _coroutine = false;
  ValueOutput* returnValues_ = nullptr;
};

}  // namespace qylvane
