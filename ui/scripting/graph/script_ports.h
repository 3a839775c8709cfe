// The ports of a graph unit. Control ports carry the flow from unit to unit; value ports carry values.
// A saved graph connects ports by the unit's id and the port's key. A control input is either plain
// (it runs at once and names the output the flow goes on at) or a routine (stepped across frames).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.h"
#include "ui/scripting/lua_value.h"

namespace qylvane {

class ScriptFlow;
class ScriptUnit;
struct ControlOutput;

// What one step of a routine entry asks for.
struct UnitStep {
  enum class Kind {
    Done,       // the entry has ended
    NextFrame,  // resume in the next frame
    WaitOn,     // resume once `waitOn` is done (a LuaWaitable), else in the next frame
    WaitUntil,  // resume once `until` holds (tested once per frame)
    Output,     // run what follows `output`, then resume
    Exit,       // the entry has ended; the flow goes on at `output`
  };
  Kind kind = Kind::Done;
  LuaValue waitOn;
  std::function<bool()> until;
  ControlOutput* output = nullptr;

  static UnitStep Done() { return {}; }
  static UnitStep NextFrame() { return {Kind::NextFrame, {}, {}, nullptr}; }
  static UnitStep WaitFor(LuaValue value) { return {Kind::WaitOn, std::move(value), {}, nullptr}; }
  static UnitStep WaitUntil(std::function<bool()> until) { return {Kind::WaitUntil, {}, std::move(until), nullptr}; }
  static UnitStep Continue(ControlOutput& port) { return {Kind::Output, {}, {}, &port}; }
  // The last step of an entry: the flow moves on without keeping the entry, so a graph that loops
  // through a routine unit runs in constant memory however long it loops.
  static UnitStep Exit(ControlOutput& port) { return {Kind::Exit, {}, {}, &port}; }
};

// One run of a routine entry; a failed step ends the flow.
class UnitRoutine {
 public:
  virtual ~UnitRoutine() = default;
  virtual engine::Result<UnitStep> Step(ScriptFlow& flow) = 0;
};

struct ControlInput {
  using Plain = std::function<engine::Result<ControlOutput*>(ScriptFlow&)>;
  using RoutineEntry = std::function<std::unique_ptr<UnitRoutine>(ScriptFlow&)>;

  ScriptUnit* unit = nullptr;
  std::string key;
  // Set for a plain entry; a null output ends the flow there.
  Plain plain;
  // Set for a routine entry.
  RoutineEntry routine;
};

struct ControlOutput {
  ScriptUnit* unit = nullptr;
  std::string key;
};

struct ValueInput {
  ScriptUnit* unit = nullptr;
  std::string key;
  // What the input reads when nothing is connected to it.
  LuaValue defaultValue;
  bool allowsNull = true;
};

struct ValueOutput {
  ScriptUnit* unit = nullptr;
  std::string key;
  // Computes the value in a flow; without one the output gives what the flow was assigned.
  std::function<LuaValue(ScriptFlow&)> getter;
};

}  // namespace qylvane
