// LuaState: the one interpreter of the process (a runtime service), shared by every LuaRuntime. It
// opens only the safe libraries (base without file access, string, table, math, utf8, coroutine),
// loads text chunks only, stops a call that runs past its instruction budget and refuses memory past
// its cap. Every call into the interpreter is protected: a script error, a memory refusal or a stopped
// loop comes back as an error message.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "ui/scripting/lua_limits.h"
#include "ui/scripting/lua_reference.h"
#include "ui/scripting/lua_value.h"

struct lua_State;

namespace qylvane {

class LuaState {
 public:
  static LuaState& Current();

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  const LuaLimits& limits() const;
  void SetLimits(const LuaLimits& limits);
  // Bytes the interpreter holds now.
  size_t memoryInUse() const;

  // Runs `text` as one text chunk named "chunk", with `environment` as its global table (the
  // interpreter's globals when null); gives the chunk's return values.
  engine::Result<std::vector<LuaValue>> Run(std::string_view text, const LuaReference* environment);

  // The interpreter's global table.
  std::shared_ptr<const LuaReference> globals() const;
  // A new table that reads unknown names from the globals and holds the globals under "Global".
  engine::Result<std::shared_ptr<const LuaReference>> NewScopeTable();
  // A table's field, read as a script would (through its metatable).
  engine::Result<LuaValue> GetField(const LuaReference& table, std::string_view key);
  engine::Result<void> SetField(const LuaReference& table, std::string_view key, const LuaValue& value);

  // Collects garbage now (tests of the memory cap).
  void CollectGarbage();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qylvane
