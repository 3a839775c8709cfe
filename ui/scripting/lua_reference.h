// LuaReference: keeps one of a script's own values (a table, a function, a coroutine) alive for the
// game while the game holds it, and gives it back to scripts as the very same value.
#pragma once

#include <memory>

struct lua_State;

namespace qylvane {

class LuaReference {
 public:
  LuaReference(lua_State* state, int ref, std::weak_ptr<void> alive)
      : state_(state), ref_(ref), alive_(std::move(alive)) {}
  ~LuaReference();
  LuaReference(const LuaReference&) = delete;
  LuaReference& operator=(const LuaReference&) = delete;

  // Pushes the value onto the interpreter's stack; nil once the interpreter has closed.
  void Push(lua_State* state) const;

 private:
  lua_State* state_;
  int ref_;
  std::weak_ptr<void> alive_;
};

}  // namespace qylvane
