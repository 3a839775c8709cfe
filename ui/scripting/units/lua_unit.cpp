/*
 * Turns a graph unit's entry into calls of a script function in the unit's own scope. Definition
 * builds the ports and picks the path: a plain entry that runs the function in one go, or a
 * CoroutineEntry that advances it step by step. Both call Prepare first, once per entry, to fill
 * the scope. Both leave the return values in `result`, which the "ReturnValues" port hands out as
 * a list.
 */
#include "ui/scripting/units/lua_unit.h"

#include <algorithm>

#include "ui/scripting/graph/script_flow.h"
#include "ui/scripting/graph/script_graph.h"
#include "ui/scripting/lua_engine_object.h"

namespace qylvane {

void LuaUnit::SetArgumentCount(int32_t count) { _argumentCount = std::clamp(count, 0, kMaxArguments); }

// Every step of one coroutine spends one call's budget: yielding does not earn a fresh one. A
// coroutine that fails, or is dropped before it ends (its flow or graph gone), gives back the counted
// locks it took and still holds.
class LuaUnit::CoroutineEntry : public UnitRoutine {
 public:
  explicit CoroutineEntry(LuaUnit& unit) : unit_(unit) {}
  ~CoroutineEntry() override {
    // A coroutine that returned normally has finished_ set, so locks it still holds stay taken;
    // only one dropped midway releases them here.
    if (!finished_) call_.ReleaseHeld();
  }

  engine::Result<UnitStep> Step(ScriptFlow& flow) override {
    if (finished_) return UnitStep::Done();
    auto step = Resume(flow);
    if (!step) {
      finished_ = true;
      call_.ReleaseHeld();
    }
    return step;
  }

 private:
  engine::Result<UnitStep> Resume(ScriptFlow& flow) {
    if (!started_) {
      started_ = true;
      if (auto prepared = unit_.Prepare(flow); !prepared) return engine::Error(prepared.error());
      // The coroutine lives in a field of the scope because each step is a separate chunk, whose
      // locals end with it.
      auto created = unit_.runtime.Run("__coroutine = coroutine.create(" + unit_.Function() + ")\n", call_);
      if (!created) return engine::Error(created.error());
    }
    // coroutine.resume catches the script's error and returns false with a message, so a
    // successful Run alone does not mean the script succeeded.
    auto resumed = unit_.runtime.Run("return coroutine.resume(__coroutine)", call_);
    if (!resumed) return engine::Error(resumed.error());
    auto status = unit_.runtime.Run("return coroutine.status(__coroutine)", call_);
    if (!status) return engine::Error(status.error());
    if (!status->empty() && status->front() == LuaValue("dead")) {
      const bool ok = !resumed->empty() && resumed->front() == LuaValue(true);
      // Drops the leading success flag: {true, 3, 4} leaves {3, 4}, and {false, message} leaves
      // the message for the error below. The empty case avoids stepping past the end.
      unit_.result.assign(resumed->empty() ? resumed->end() : resumed->begin() + 1, resumed->end());
      // A coroutine that died of an error must not pass for one that returned.
      if (!ok) {
        return engine::Error("the coroutine failed: " +
                             (unit_.result.empty() ? std::string("script error") : unit_.result.front().Describe()));
      }
      finished_ = true;
      return UnitStep::Exit(*unit_.output);
    }
    // After a yield the first value is the flag, so {true, w} waits for w and a bare yield,
    // {true}, resumes on the next frame. Further yielded values are ignored.
    if (resumed->size() > 1) return UnitStep::WaitFor((*resumed)[1]);
    return UnitStep::NextFrame();
  }

  LuaUnit& unit_;
  LuaCall call_;
  bool started_ = false;
  bool finished_ = false;
};

void LuaUnit::Definition() {
  BeforePorts();
  if (_coroutine) {
    input = &ControlInputCoroutine("input", [this](ScriptFlow&) { return std::make_unique<CoroutineEntry>(*this); });
  } else {
    input = &ControlInputPort("input", [this](ScriptFlow& flow) { return PlainEntry(flow); });
  }
  output = &ControlOutputPort("output");
  multiInputs.clear();
  // The port's key is also the name the script reads: index 0 gives "a", index 2 gives "c".
  for (int32_t i = 0; i < _argumentCount; ++i) multiInputs.push_back(&ValueInputPort(std::string(1, char('a' + i))));
  returnValues_ = &ValueOutputPort("ReturnValues", [this](ScriptFlow&) { return LuaValue::FromList(result); });
  Succession(*input, *output);
  AfterPorts();
}

engine::Result<void> LuaUnit::Prepare(ScriptFlow& flow) {
  vsvar->SetFlow(flow);
  if (auto set = runtime.Set("vsvar", LuaValue(std::shared_ptr<LuaHostObject>(vsvar))); !set) return set;
  engine::GameObject* owner = flow.graph().owner();
  // Without an owner the null pointer becomes nil, which also clears the object an earlier entry
  // may have left in the scope.
  auto gameObject = owner ? std::make_shared<LuaEngineObject>(engine::Ref<engine::GameObject>(owner)) : nullptr;
  if (auto set = runtime.Set("gameObject", LuaValue(std::shared_ptr<LuaHostObject>(gameObject))); !set) return set;
  // Runs after the two fields above and before the arguments, so a script's top-level code can use
  // "vsvar" and "gameObject" but not yet this entry's inputs.
  if (auto first = BeforeArguments(); !first) return first;
  for (size_t i = 0; i < multiInputs.size(); ++i) {
    if (auto set = runtime.Set(multiInputs[i]->key, flow.GetValue(*multiInputs[i])); !set) return set;
  }
  return {};
}

engine::Result<ControlOutput*> LuaUnit::PlainEntry(ScriptFlow& flow) {
  if (auto prepared = Prepare(flow); !prepared) return engine::Error(prepared.error());
  // The function is called without parameters; it reads its inputs as fields of the scope.
  auto values = runtime.Run("return " + Function() + "()");
  if (!values) return engine::Error(values.error());
  // Replaced only on success, so a failed plain entry leaves the previous return values in place.
  result = std::move(values).value();
  return output;
}

}  // namespace qylvane
