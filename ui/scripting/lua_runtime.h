// LuaRuntime: one unit's scope in the shared interpreter. A script run here keeps its own top-level
// names, reads every other name from the interpreter's globals, and reaches the globals themselves
// through "Global"; two runtimes never see each other's names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "ui/scripting/lua_reference.h"
#include "ui/scripting/lua_state.h"
#include "ui/scripting/lua_value.h"

namespace qylvane {

class LuaRuntime {
 public:
  LuaRuntime();
  ~LuaRuntime() { Dispose(); }
  LuaRuntime(const LuaRuntime&) = delete;
  LuaRuntime& operator=(const LuaRuntime&) = delete;

  // Runs the text as one chunk named "chunk" in this scope; gives its return values (none when it
  // returns nothing) or the script's error.
  engine::Result<std::vector<LuaValue>> Run(std::string_view script);
  // The same, spending `call`'s budget (the steps of one coroutine share one).
  engine::Result<std::vector<LuaValue>> Run(std::string_view script, LuaCall& call);
  // The scope's field (read through to the globals).
  engine::Result<LuaValue> Get(std::string_view key);
  engine::Result<void> Set(std::string_view key, const LuaValue& value);
  // Releases the scope table; the interpreter stays. Later calls fail.
  void Dispose();

  bool disposed() const { return !runtimeScopeTable; }

 private:
  std::shared_ptr<const LuaReference> runtimeScopeTable;
  std::string startError_;
};

}  // namespace qylvane
