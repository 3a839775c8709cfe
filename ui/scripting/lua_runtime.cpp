/*
 * Holds one scope table and passes it with each run, read or write to the current LuaState. A
 * constructor cannot return an error, so a failure to make the table is kept as text and handed
 * out by the later calls.
 */
#include "ui/scripting/lua_runtime.h"

#include "ui/scripting/lua_state.h"

namespace qylvane {

LuaRuntime::LuaRuntime() {
  auto table = LuaState::Current().NewScopeTable();
  if (table)
    runtimeScopeTable = *table;
  else
    startError_ = table.error();
}

engine::Result<std::vector<LuaValue>> LuaRuntime::Run(std::string_view script) {
  if (!runtimeScopeTable) return engine::Error(startError_.empty() ? "the script scope is disposed" : startError_);
  return LuaState::Current().Run(script, runtimeScopeTable.get());
}

engine::Result<std::vector<LuaValue>> LuaRuntime::Run(std::string_view script, LuaCall& call) {
  if (!runtimeScopeTable) return engine::Error(startError_.empty() ? "the script scope is disposed" : startError_);
  return LuaState::Current().Run(script, runtimeScopeTable.get(), call);
}

engine::Result<LuaValue> LuaRuntime::Get(std::string_view key) {
  if (!runtimeScopeTable) return engine::Error(startError_.empty() ? "the script scope is disposed" : startError_);
  return LuaState::Current().GetField(*runtimeScopeTable, key);
}

engine::Result<void> LuaRuntime::Set(std::string_view key, const LuaValue& value) {
  if (!runtimeScopeTable) return engine::Error(startError_.empty() ? "the script scope is disposed" : startError_);
  // The scope's metatable is made with only __index, so a write lands in the scope and hides a
  // global of the same name.
  return LuaState::Current().SetField(*runtimeScopeTable, key, value);
}

void LuaRuntime::Dispose() {
  runtimeScopeTable.reset();
  // With the text gone, later calls report a disposed scope even if the table was never made.
  startError_.clear();
}

}  // namespace qylvane
