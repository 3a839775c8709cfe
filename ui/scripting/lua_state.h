// LuaState: the one interpreter of the process (a runtime service), shared by every LuaRuntime. It
// opens only the safe libraries (base without file access, string, table, math, utf8, coroutine),
// loads text chunks only, stops a call that runs past its instruction or time budget and refuses memory
// past its cap (host objects made for scripts count against it too). Library functions that would loop
// inside without the budget seeing it are bounded; scripts may run the collector but not stop or
// retune it, since every script shares it. Every call into the interpreter is protected: a script
// error, a memory refusal or a stopped loop comes back as an error message, and the counted locks the
// failed call took are given back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "ui/scripting/lua_limits.h"
#include "ui/scripting/lua_reference.h"
#include "ui/scripting/lua_value.h"

struct lua_State;

namespace qylvane {

class MultiLock;

// One call from the game into the interpreter: the instructions and wall time its scripts have spent,
// why it was stopped, and the counted locks (touch blocker, back lock) they took through it and have
// not given back. A plain call has its own; a unit that runs a Lua coroutine keeps one for all its
// steps, so that a script which yields does not get a fresh budget every frame.
class LuaCall {
 public:
  LuaCall() = default;
  LuaCall(const LuaCall&) = delete;
  LuaCall& operator=(const LuaCall&) = delete;

  uint64_t instructions() const { return executed_; }
  double seconds() const { return seconds_; }
  // Empty until the budget ran out.
  const std::string& stopped() const { return stopped_; }

  // A lock the script took, gave back once, or freed completely while this call ran.
  void Took(MultiLock& lock);
  void Gave(MultiLock& lock);
  void GaveAll(MultiLock& lock);
  bool holdsLocks() const { return !held_.empty(); }
  // Gives back every count the script still holds through this call, once (after it failed, or when
  // its coroutine is abandoned).
  void ReleaseHeld();

  // What the interpreter counts as the call runs.
  void Spend(uint64_t instructions) { executed_ += instructions; }
  void AddSeconds(double seconds) { seconds_ += seconds; }
  void Stop(std::string why) { stopped_ = std::move(why); }

 private:
  uint64_t executed_ = 0;
  double seconds_ = 0;
  std::string stopped_;
  std::vector<std::pair<MultiLock*, int32_t>> held_;
};

// Bytes a host object takes for scripts, counted against the interpreter's memory cap while it lives.
class LuaHostMemory {
 public:
  LuaHostMemory() = default;
  ~LuaHostMemory();
  LuaHostMemory(LuaHostMemory&& other) noexcept;
  LuaHostMemory& operator=(LuaHostMemory&& other) noexcept;

  // Counts `bytes` against the current runtime's interpreter (nothing is counted where there is none:
  // no script can reach the object then). Past the cap it collects garbage once and tries again, then
  // fails as an allocation of the interpreter would.
  static engine::Result<LuaHostMemory> Charge(size_t bytes);
  // Counts `bytes` more.
  engine::Result<void> Grow(size_t bytes);
  // The current runtime's interpreter's memory cap; no limit where there is none.
  static size_t Cap();
  size_t bytes() const { return bytes_; }

  struct Account;

 private:
  std::shared_ptr<Account> account_;
  size_t bytes_ = 0;
};

class LuaState {
 public:
  static LuaState& Current();

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  const LuaLimits& limits() const;
  void SetLimits(const LuaLimits& limits);
  // Bytes the interpreter holds now, and those host objects hold for scripts.
  size_t memoryInUse() const;
  size_t hostMemoryInUse() const;

  // Runs `text` as one text chunk named "chunk", with `environment` as its global table (the
  // interpreter's globals when null); gives the chunk's return values. With `call`, the run goes on
  // spending that call's budget.
  engine::Result<std::vector<LuaValue>> Run(std::string_view text, const LuaReference* environment);
  engine::Result<std::vector<LuaValue>> Run(std::string_view text, const LuaReference* environment, LuaCall& call);

  // The call now running scripts; null between calls.
  LuaCall* currentCall() const;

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
  friend class LuaHostMemory;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qylvane
