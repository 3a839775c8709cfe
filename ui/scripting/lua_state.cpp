#include "ui/scripting/lua_state.h"

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "ui/blocking/multi_lock.h"
#include "ui/scripting/lua_extensions.h"
#include "ui/scripting/lua_host_object.h"

// The interpreter reports errors by jumping out of the C function that raised them. No C++ object with
// a destructor may live in a frame that such a jump can skip: every call that can raise runs inside a
// small protected function (CallProtected) whose own frame holds only references, and C++ values are
// built and destroyed outside it.

namespace qylvane {

namespace {
constexpr int kHookEvery = 1000;
// Instructions a library function is charged for each element it walks inside (a move or a compare in
// C costs a few instructions' time).
constexpr double kElementCost = 8;
using HostBox = std::shared_ptr<LuaHostObject>;
using Clock = std::chrono::steady_clock;
// Registry keys: only their addresses matter.
char kHostMeta;
}  // namespace

struct LuaHostMemory::Account {
  size_t bytes = 0;
  // Null once the interpreter is gone.
  LuaState::Impl* state = nullptr;
};

struct LuaState::Impl {
  lua_State* L = nullptr;
  LuaLimits limits;
  size_t used = 0;
  std::shared_ptr<LuaHostMemory::Account> host = std::make_shared<LuaHostMemory::Account>();
  // The call running scripts, and when its time is up.
  LuaCall* current = nullptr;
  Clock::time_point deadline{};
  // Set while the interpreter closes: any instruction then raises.
  bool closing = false;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  std::shared_ptr<const LuaReference> globals;
};

namespace {

LuaState::Impl* ImplOf(lua_State* L) { return *static_cast<LuaState::Impl**>(lua_getextraspace(L)); }

void* CountingAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* s = static_cast<LuaState::Impl*>(ud);
  const size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    s->used -= old;
    return nullptr;
  }
  if (nsize > old && s->used - old + nsize + s->host->bytes > s->limits.memoryBytes) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used = s->used - old + nsize;
  return p;
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

void CountHook(lua_State* L, lua_Debug*);

// Raises the running call's stop. From then on every instruction of this thread raises, so a script
// that catches the error with pcall cannot go on: the first instruction after the catch raises again.
int RaiseStop(lua_State* L, const LuaCall& call) {
  lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
  return luaL_error(L, "%s", call.stopped().c_str());
}

// Counts instructions (and work charged by the bounded library functions) against the running call,
// and stops it once it has run past either budget.
bool OverBudget(LuaState::Impl& s, LuaCall& call) {
  if (!call.stopped().empty()) return true;
  if (call.instructions() > s.limits.instructionsPerCall) {
    call.Stop("script stopped: more than " + std::to_string(s.limits.instructionsPerCall) + " instructions");
  } else if (Clock::now() > s.deadline) {
    call.Stop("script stopped: it ran for more than " + SecondsText(s.limits.secondsPerCall) + " s");
  }
  return !call.stopped().empty();
}

// Runs every kHookEvery instructions and at every function call: the clock is read before each call
// too, since one call of a library function can take as long as many instructions.
void CountHook(lua_State* L, lua_Debug* event) {
  LuaState::Impl* s = ImplOf(L);
  if (!s->current) {
    if (s->closing) luaL_error(L, "script stopped: the interpreter is closing");
    return;
  }
  if (event->event == LUA_HOOKCOUNT) s->current->Spend(static_cast<uint64_t>(lua_gethookcount(L)));
  if (OverBudget(*s, *s->current)) RaiseStop(L, *s->current);
}

// Charges the running call for `elements` a library function is about to walk inside, where no
// instruction is counted; raises when that passes the budget.
void ChargeElements(lua_State* L, double elements) {
  LuaState::Impl* s = ImplOf(L);
  if (!s->current || !(elements > 0)) return;
  const double cost = elements * kElementCost;
  const double budget = static_cast<double>(s->limits.instructionsPerCall);
  s->current->Spend(cost >= budget ? s->limits.instructionsPerCall + 1 : static_cast<uint64_t>(cost));
  if (OverBudget(*s, *s->current)) RaiseStop(L, *s->current);
}

int Panic(lua_State* L) {
  engine::Log::Error("Lua: unprotected error");
  std::abort();
}

template <class F>
int Thunk(lua_State* L) {
  F& body = *static_cast<F*>(lua_touserdata(L, 1));
  lua_remove(L, 1);
  return body(L);
}

// Calls `body(L)` in protected mode with the `nargs` values on top of the stack as its arguments.
// On success its results are on the stack; on failure the error object is.
template <class F>
bool CallProtected(lua_State* L, F& body, int nargs, int nresults) {
  if (!lua_checkstack(L, 3)) return false;
  lua_pushcfunction(L, &Thunk<F>);
  lua_pushlightuserdata(L, &body);
  lua_rotate(L, -(nargs + 2), 2);
  return lua_pcall(L, nargs + 1, nresults, 0) == LUA_OK;
}

// The error object on top as a message (popped).
std::string PopMessage(lua_State* L) {
  std::string message;
  if (lua_gettop(L) == 0) return "script error";
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    message.assign(s, len);
  } else if (lua_type(L, -1) == LUA_TNUMBER) {
    message = LuaValue(lua_tonumber(L, -1)).Describe();
  } else {
    message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  }
  lua_pop(L, 1);
  return message;
}

void PushValue(lua_State* L, const LuaValue& value);

void PushHost(lua_State* L, const HostBox& host) {
  void* memory = lua_newuserdatauv(L, sizeof(HostBox), 0);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHostMeta);
  new (memory) HostBox(host);
  lua_setmetatable(L, -2);
}

void PushValue(lua_State* L, const LuaValue& value) {
  luaL_checkstack(L, 3, "values nested too deeply");
  if (value.IsNil()) {
    lua_pushnil(L);
  } else if (value.IsBool()) {
    lua_pushboolean(L, value.AsBool());
  } else if (value.IsInteger()) {
    lua_pushinteger(L, value.AsInteger());
  } else if (value.IsNumber()) {
    lua_pushnumber(L, value.AsNumber());
  } else if (value.IsString()) {
    lua_pushlstring(L, value.AsString().data(), value.AsString().size());
  } else if (value.IsHost()) {
    PushHost(L, value.AsHost());
  } else if (value.IsReference()) {
    value.AsReference()->Push(L);
  } else {
    const LuaValue::List& list = value.AsList();
    lua_createtable(L, static_cast<int>(std::min<size_t>(list.size(), 1 << 20)), 0);
    for (size_t i = 0; i < list.size(); ++i) {
      PushValue(L, list[i]);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  }
}

HostBox* HostAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHostMeta);
  const bool ours = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return ours ? static_cast<HostBox*>(lua_touserdata(L, index)) : nullptr;
}

// Appends the value at `index` to `out`; may raise (a reference takes a registry slot).
void ReadValue(lua_State* L, int index, std::vector<LuaValue>& out, const std::shared_ptr<int>& alive) {
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE: out.emplace_back(); return;
    case LUA_TBOOLEAN: out.emplace_back(static_cast<bool>(lua_toboolean(L, index))); return;
    case LUA_TNUMBER:
      if (lua_isinteger(L, index))
        out.emplace_back(static_cast<int64_t>(lua_tointeger(L, index)));
      else
        out.emplace_back(static_cast<double>(lua_tonumber(L, index)));
      return;
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      out.emplace_back(std::string_view(s, len));
      return;
    }
    default:
      if (HostBox* box = HostAt(L, index)) {
        out.emplace_back(*box);
        return;
      }
      lua_pushvalue(L, index);
      const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      // Held by the main thread: the coroutine that made it may be gone before the reference is.
      out.emplace_back(std::shared_ptr<const LuaReference>(std::make_shared<LuaReference>(ImplOf(L)->L, ref, alive)));
      return;
  }
}

// Reads the `count` values on top of the stack into `out` and pops them.
bool ReadTop(lua_State* L, int count, std::vector<LuaValue>& out, const std::shared_ptr<int>& alive) {
  auto body = [&out, &alive](lua_State* L) -> int {
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) ReadValue(L, i, out, alive);
    return 0;
  };
  return CallProtected(L, body, count, 0);
}

bool PushMessage(lua_State* L, const std::string& message) {
  auto body = [&message](lua_State* L) -> int {
    lua_pushlstring(L, message.data(), message.size());
    return 1;
  };
  return CallProtected(L, body, 0, 1);
}

// Pushes the values; gives their count, or -1 with the error object on top.
int PushValues(lua_State* L, const std::vector<LuaValue>& values) {
  const int base = lua_gettop(L);
  auto body = [&values](lua_State* L) -> int {
    luaL_checkstack(L, static_cast<int>(std::min<size_t>(values.size(), 1 << 20)) + 1, "too many results");
    for (const LuaValue& v : values) PushValue(L, v);
    return static_cast<int>(values.size());
  };
  if (values.size() > (1u << 20)) return PushMessage(L, "too many results"), -1;
  if (!CallProtected(L, body, 0, LUA_MULTRET)) return -1;
  return lua_gettop(L) - base;
}

// A host method call: reads the arguments, calls the object, pushes its results. Gives the number of
// results, or -1 with the error object on top; the caller raises it once every C++ value is gone.
int HostCallBody(lua_State* L) {
  LuaState::Impl* s = ImplOf(L);
  size_t nameLength = 0;
  const char* name = lua_tolstring(L, lua_upvalueindex(1), &nameLength);
  const std::string_view method(name, nameLength);
  HostBox self;
  int first = 1;
  if (HostBox* bound = HostAt(L, lua_upvalueindex(2))) {
    self = *bound;
  } else {
    HostBox* box = HostAt(L, 1);
    if (!box || !*box) {
      PushMessage(L, "calling '" + std::string(method) + "' on bad self (use ':' to call a method)");
      return -1;
    }
    self = *box;
    first = 2;
  }
  const int count = std::max(0, lua_gettop(L) - first + 1);
  std::vector<LuaValue> args;
  args.reserve(count);
  if (!lua_checkstack(L, count + 4)) {
    PushMessage(L, "too many arguments");
    return -1;
  }
  for (int i = first; i < first + count; ++i) lua_pushvalue(L, i);
  if (!ReadTop(L, count, args, s->alive)) return -1;
  LuaResults results = engine::Error("");
  try {
    results = self->Call(method, args);
  } catch (const std::exception& e) {
    results = engine::Error(std::string(method) + ": " + e.what());
  }
  if (!results) {
    PushMessage(L, results.error());
    return -1;
  }
  return PushValues(L, *results);
}

int HostCall(lua_State* L) {
  const int results = HostCallBody(L);
  if (results < 0) return lua_error(L);
  return results;
}

int HostIndex(lua_State* L) {
  HostBox* box = HostAt(L, 1);
  if (!box || !*box || lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  size_t len = 0;
  const char* key = lua_tolstring(L, 2, &len);
  if (!(*box)->HasMethod(std::string_view(key, len))) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushvalue(L, 2);
  if ((*box)->CalledWithDot())
    lua_pushvalue(L, 1);
  else
    lua_pushnil(L);
  lua_pushcclosure(L, HostCall, 2);
  return 1;
}

int HostGc(lua_State* L) {
  if (HostBox* box = HostAt(L, 1)) box->~HostBox();
  return 0;
}

int HostEq(lua_State* L) {
  HostBox* a = HostAt(L, 1);
  HostBox* b = HostAt(L, 2);
  lua_pushboolean(L, a && b && a->get() == b->get());
  return 1;
}

int HostToString(lua_State* L) {
  HostBox* box = HostAt(L, 1);
  const std::string_view name = box && *box ? (*box)->HostTypeName() : std::string_view("host object");
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

// load() for text only: binary chunks could break the interpreter's memory safety.
int TextOnlyLoad(lua_State* L) {
  if (lua_gettop(L) < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

int LogPrint(lua_State* L) {
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  engine::Log::Info(lua_tostring(L, -1));
  return 0;
}

// The work a backtracking search may take grows with the subject's length to the power of the
// pattern's repetitions; searches past the budget are refused before they start.
double PatternWork(std::string_view subject, std::string_view pattern) {
  int repeats = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%') {
      ++i;
    } else if (c == '[') {
      ++i;
      if (i < pattern.size() && pattern[i] == '^') ++i;
      if (i < pattern.size()) ++i;  // a ']' first is a member of the set
      while (i < pattern.size() && pattern[i] != ']') i += pattern[i] == '%' ? 2 : 1;
    } else if (c == '*' || c == '+' || c == '-' || c == '?') {
      ++repeats;
    }
  }
  const double n = static_cast<double>(subject.size()) + 1;
  return std::pow(n, repeats + 1) * (static_cast<double>(pattern.size()) + 1);
}

int GuardedPattern(lua_State* L) {
  // Only find takes a fourth argument that turns patterns off (gsub's fourth is a count).
  const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
  if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING && !plain) {
    size_t sl = 0, pl = 0;
    const char* s = lua_tolstring(L, 1, &sl);
    const char* p = lua_tolstring(L, 2, &pl);
    if (PatternWork({s, sl}, {p, pl}) > ImplOf(L)->limits.patternWork)
      return luaL_error(L, "pattern too costly for a subject of %d bytes", static_cast<int>(sl));
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// The interpreter runs finalizers with its hooks off, so a looping __gc could never be stopped.
int NoFinalizerSetMetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "scripts may not set finalizers (__gc)");
    lua_pop(L, 1);
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// The interpreter runs a message handler with its hooks off, so a looping one could never be stopped:
// this xpcall lets the call unwind first and then hands the error to the handler as an ordinary call.
constexpr const char kXpcall[] = R"(
  local pcall, pack, unpack = pcall, table.pack, table.unpack
  return function(f, handler, ...)
    local results = pack(pcall(f, ...))
    if results[1] then return unpack(results, 1, results.n) end
    local ok, handled = pcall(handler, results[2])
    return false, handled
  end)";

// Calls the wrapped library function (upvalue 1) with the arguments as they now stand.
int CallWrapped(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// string.rep of nothing would still count to n inside: the answer is the empty text at once. Every
// other repetition makes a string of that size, which the memory cap bounds.
int BoundedRep(lua_State* L) {
  size_t length = 0;
  size_t separator = 0;
  luaL_checklstring(L, 1, &length);
  const lua_Integer n = luaL_checkinteger(L, 2);
  luaL_optlstring(L, 3, "", &separator);
  if (n <= 0 || length + separator == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  return CallWrapped(L);
}

// table.move walks from f to e whatever the tables hold.
int BoundedMove(lua_State* L) {
  const lua_Integer f = luaL_checkinteger(L, 2);
  const lua_Integer e = luaL_checkinteger(L, 3);
  if (e >= f) ChargeElements(L, static_cast<double>(e) - static_cast<double>(f) + 1);
  return CallWrapped(L);
}

// table.concat walks from i to j; the length it would take as j is read once here and passed on, so a
// length metamethod cannot answer differently the second time.
int BoundedConcat(lua_State* L) {
  const lua_Integer i = luaL_optinteger(L, 3, 1);
  lua_Integer j = 0;
  if (lua_isnoneornil(L, 4)) {
    j = luaL_len(L, 1);
    lua_settop(L, 4);
    lua_pushinteger(L, j);
    lua_replace(L, 4);
  } else {
    j = luaL_checkinteger(L, 4);
  }
  if (j >= i) ChargeElements(L, static_cast<double>(j) - static_cast<double>(i) + 1);
  return CallWrapped(L);
}

// table.insert, table.remove and table.sort shift or compare up to the table's length. A table's length
// can be far beyond what it holds (a border found through a few far keys), so they are charged for it,
// and a length metamethod, which they would ask again themselves, is refused.
int BoundedByLength(lua_State* L) {
  const char* name = lua_tostring(L, lua_upvalueindex(2));
  if (luaL_getmetafield(L, 1, "__len") != LUA_TNIL)
    return luaL_error(L, "table.%s: tables with a __len metamethod are not allowed", name);
  const double size = lua_type(L, 1) == LUA_TTABLE ? static_cast<double>(lua_rawlen(L, 1)) : 0;
  const std::string_view which(name);
  if (which == "insert" && lua_gettop(L) >= 3) {
    if (lua_isinteger(L, 2)) ChargeElements(L, size + 1 - static_cast<double>(lua_tointeger(L, 2)));
  } else if (which == "remove") {
    const double pos = lua_isinteger(L, 2) ? static_cast<double>(lua_tointeger(L, 2)) : size;
    ChargeElements(L, size - pos);
  } else if (which == "sort" && size > 1) {
    ChargeElements(L, size * std::log2(size));
  }
  return CallWrapped(L);
}

// The collector serves every script at once: one may run it or ask about it, but not stop or retune it.
int SharedCollector(lua_State* L) {
  const std::string_view option = luaL_optstring(L, 1, "collect");
  if (option != "collect" && option != "count" && option != "step" && option != "isrunning")
    return luaL_error(L, "collectgarbage('%s') is not allowed: every script shares the collector", option.data());
  return CallWrapped(L);
}

// Replaces the field `name` of the table below the `extra` values on top with `wrapper`, which gets the
// replaced function as its first upvalue and those values as the next ones.
void Wrap(lua_State* L, const char* name, lua_CFunction wrapper, int extra = 0) {
  lua_getfield(L, -1 - extra, name);
  lua_insert(L, -1 - extra);
  lua_pushcclosure(L, wrapper, 1 + extra);
  lua_setfield(L, -2, name);
}

int OpenSandbox(lua_State* L) {
  static const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},       {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_TABLIBNAME, luaopen_table}, {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}, {LUA_COLIBNAME, luaopen_coroutine}};
  for (const luaL_Reg& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  lua_pushglobaltable(L);
  for (const char* name : {"dofile", "loadfile"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  Wrap(L, "load", TextOnlyLoad);
  lua_pushcfunction(L, LogPrint);
  lua_setfield(L, -2, "print");
  if (luaL_loadbufferx(L, kXpcall, sizeof kXpcall - 1, "=xpcall", "t") != LUA_OK) return lua_error(L);
  lua_call(L, 0, 1);
  lua_setfield(L, -2, "xpcall");
  Wrap(L, "setmetatable", NoFinalizerSetMetatable);
  Wrap(L, "collectgarbage", SharedCollector);
  lua_getfield(L, -1, LUA_STRLIBNAME);
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_pushboolean(L, name[0] == 'f');
    Wrap(L, name, GuardedPattern, 1);
  }
  Wrap(L, "rep", BoundedRep);
  lua_pop(L, 1);
  lua_getfield(L, -1, LUA_TABLIBNAME);
  Wrap(L, "move", BoundedMove);
  Wrap(L, "concat", BoundedConcat);
  for (const char* name : {"insert", "remove", "sort"}) {
    lua_pushstring(L, name);
    Wrap(L, name, BoundedByLength, 1);
  }
  lua_pop(L, 2);

  static const luaL_Reg meta[] = {
      {"__index", HostIndex}, {"__gc", HostGc}, {"__eq", HostEq}, {"__tostring", HostToString}, {nullptr, nullptr}};
  luaL_newlib(L, meta);
  lua_pushliteral(L, "host object");
  lua_setfield(L, -2, "__name");
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kHostMeta);
  return 0;
}

// While it lives, `call` is the one running scripts: its budget is spent, and its time counted.
class CallScope {
 public:
  CallScope(LuaState::Impl& s, LuaCall& call)
      : s_(s), call_(call), previous_(s.current), previousDeadline_(s.deadline), start_(Clock::now()) {
    const double left = std::clamp(s.limits.secondsPerCall - call.seconds(), 0.0, 1e6);
    s.current = &call;
    s.deadline = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(left));
    lua_sethook(s.L, CountHook, LUA_MASKCOUNT | LUA_MASKCALL, kHookEvery);
  }
  ~CallScope() {
    call_.AddSeconds(std::chrono::duration<double>(Clock::now() - start_).count());
    s_.current = previous_;
    s_.deadline = previousDeadline_;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  LuaState::Impl& s_;
  LuaCall& call_;
  LuaCall* previous_;
  Clock::time_point previousDeadline_;
  Clock::time_point start_;
};

}  // namespace

void LuaCall::Took(MultiLock& lock) {
  for (auto& [held, count] : held_)
    if (held == &lock) {
      ++count;
      return;
    }
  held_.emplace_back(&lock, 1);
}

void LuaCall::Gave(MultiLock& lock) {
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (it->first == &lock) {
      if (--it->second == 0) held_.erase(it);
      return;
    }
}

void LuaCall::GaveAll(MultiLock& lock) {
  std::erase_if(held_, [&lock](const auto& entry) { return entry.first == &lock; });
}

void LuaCall::ReleaseHeld() {
  std::vector<std::pair<MultiLock*, int32_t>> held;
  held.swap(held_);
  for (auto& [lock, count] : held)
    for (int32_t i = 0; i < count; ++i) lock->Unlock();
}

LuaHostMemory::~LuaHostMemory() {
  if (account_) account_->bytes -= bytes_;
}

LuaHostMemory::LuaHostMemory(LuaHostMemory&& other) noexcept
    : account_(std::move(other.account_)), bytes_(std::exchange(other.bytes_, 0)) {}

LuaHostMemory& LuaHostMemory::operator=(LuaHostMemory&& other) noexcept {
  if (this != &other) {
    if (account_) account_->bytes -= bytes_;
    account_ = std::move(other.account_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

engine::Result<LuaHostMemory> LuaHostMemory::Charge(size_t bytes) {
  LuaHostMemory memory;
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  LuaState* state = runtime ? runtime->Find<LuaState>() : nullptr;
  if (!state || !state->impl_->L) return memory;
  memory.account_ = state->impl_->host;
  if (auto grown = memory.Grow(bytes); !grown) return engine::Error(grown.error());
  return memory;
}

size_t LuaHostMemory::Cap() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  LuaState* state = runtime ? runtime->Find<LuaState>() : nullptr;
  return state ? state->limits().memoryBytes : std::numeric_limits<size_t>::max();
}

engine::Result<void> LuaHostMemory::Grow(size_t bytes) {
  if (account_ && account_->state) {
    LuaState::Impl& s = *account_->state;
    const auto fits = [&] {
      const size_t taken = s.used + account_->bytes;
      return taken <= s.limits.memoryBytes && bytes <= s.limits.memoryBytes - taken;
    };
    // What scripts dropped may still hold host memory until the collector finalizes it.
    if (!fits() && s.L) lua_gc(s.L, LUA_GCCOLLECT);
    if (!fits()) return engine::Error("not enough memory");
  }
  if (account_) account_->bytes += bytes;
  bytes_ += bytes;
  return {};
}

void LuaReference::Push(lua_State* state) const {
  if (alive_.expired())
    lua_pushnil(state);
  else
    lua_rawgeti(state, LUA_REGISTRYINDEX, ref_);
}

LuaReference::~LuaReference() {
  if (!alive_.expired()) luaL_unref(state_, LUA_REGISTRYINDEX, ref_);
}

LuaState& LuaState::Current() { return engine::Runtime::Current().Get<LuaState>(); }

LuaState::LuaState() : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.host->state = &s;
  s.L = lua_newstate(CountingAlloc, &s);
  if (!s.L) {
    engine::Log::Error("Lua: the interpreter could not start");
    return;
  }
  *static_cast<Impl**>(lua_getextraspace(s.L)) = &s;
  lua_atpanic(s.L, Panic);
  auto open = [](lua_State* L) -> int { return OpenSandbox(L); };
  std::vector<LuaValue> globals;
  LuaCall starting;
  CallScope scope(s, starting);
  if (!CallProtected(s.L, open, 0, 0) || (lua_pushglobaltable(s.L), !ReadTop(s.L, 1, globals, s.alive))) {
    engine::Log::Error("Lua: the interpreter could not start: " + PopMessage(s.L));
    lua_close(s.L);
    s.L = nullptr;
    return;
  }
  s.globals = globals.front().AsReference();
  LuaExtensions::ExposeTo(*this);
}

LuaState::~LuaState() {
  Impl& s = *impl_;
  if (!s.L) return;
  s.globals.reset();
  // Finalizers that still run may not loop; references held elsewhere stop touching the registry, and
  // host memory stops asking for room.
  s.current = nullptr;
  s.closing = true;
  s.alive.reset();
  s.host->state = nullptr;
  lua_close(s.L);
}

const LuaLimits& LuaState::limits() const { return impl_->limits; }
void LuaState::SetLimits(const LuaLimits& limits) { impl_->limits = limits; }
size_t LuaState::memoryInUse() const { return impl_->used; }
size_t LuaState::hostMemoryInUse() const { return impl_->host->bytes; }
LuaCall* LuaState::currentCall() const { return impl_->current; }
std::shared_ptr<const LuaReference> LuaState::globals() const { return impl_->globals; }

void LuaState::CollectGarbage() {
  if (impl_->L) lua_gc(impl_->L, LUA_GCCOLLECT);
}

engine::Result<std::vector<LuaValue>> LuaState::Run(std::string_view text, const LuaReference* environment) {
  LuaCall call;
  return Run(text, environment, call);
}

engine::Result<std::vector<LuaValue>> LuaState::Run(std::string_view text, const LuaReference* environment,
                                                    LuaCall& call) {
  Impl& s = *impl_;
  if (!s.L) return engine::Error("the script interpreter is not running");
  engine::Result<std::vector<LuaValue>> outcome = engine::Error("");
  if (!call.stopped().empty()) {
    outcome = engine::Error(call.stopped());
  } else {
    CallScope scope(s, call);
    lua_State* L = s.L;
    const int base = lua_gettop(L);
    auto run = [text, environment](lua_State* L) -> int {
      if (luaL_loadbufferx(L, text.data(), text.size(), "chunk", "t") != LUA_OK) return lua_error(L);
      if (environment) {
        environment->Push(L);
        if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
      }
      lua_call(L, 0, LUA_MULTRET);
      return lua_gettop(L);
    };
    std::vector<LuaValue> results;
    if (!CallProtected(L, run, 0, LUA_MULTRET)) {
      outcome = engine::Error(PopMessage(L));
    } else if (!ReadTop(L, lua_gettop(L) - base, results, s.alive)) {
      std::string message = PopMessage(L);
      lua_settop(L, base);
      outcome = engine::Error(std::move(message));
    } else {
      outcome = std::move(results);
    }
  }
  // A failed call gives back the locks its scripts took and did not give back.
  if (!outcome.ok()) call.ReleaseHeld();
  return outcome;
}

engine::Result<std::shared_ptr<const LuaReference>> LuaState::NewScopeTable() {
  Impl& s = *impl_;
  if (!s.L) return engine::Error("the script interpreter is not running");
  LuaCall call;
  CallScope scope(s, call);
  auto make = [](lua_State* L) -> int {
    lua_createtable(L, 0, 4);
    lua_createtable(L, 0, 1);
    lua_pushglobaltable(L);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pushglobaltable(L);
    lua_setfield(L, -2, "Global");
    return 1;
  };
  if (!CallProtected(s.L, make, 0, 1)) return engine::Error(PopMessage(s.L));
  std::vector<LuaValue> table;
  if (!ReadTop(s.L, 1, table, s.alive)) return engine::Error(PopMessage(s.L));
  return table.front().AsReference();
}

engine::Result<LuaValue> LuaState::GetField(const LuaReference& table, std::string_view key) {
  Impl& s = *impl_;
  if (!s.L) return engine::Error("the script interpreter is not running");
  LuaCall call;
  CallScope scope(s, call);
  auto get = [&table, key](lua_State* L) -> int {
    table.Push(L);
    if (!lua_istable(L, -1)) return luaL_error(L, "not a table");
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    return 1;
  };
  if (!CallProtected(s.L, get, 0, 1)) return engine::Error(PopMessage(s.L));
  std::vector<LuaValue> value;
  if (!ReadTop(s.L, 1, value, s.alive)) return engine::Error(PopMessage(s.L));
  return value.front();
}

engine::Result<void> LuaState::SetField(const LuaReference& table, std::string_view key, const LuaValue& value) {
  Impl& s = *impl_;
  if (!s.L) return engine::Error("the script interpreter is not running");
  LuaCall call;
  CallScope scope(s, call);
  auto set = [&table, key, &value](lua_State* L) -> int {
    table.Push(L);
    if (!lua_istable(L, -1)) return luaL_error(L, "not a table");
    lua_pushlstring(L, key.data(), key.size());
    PushValue(L, value);
    lua_settable(L, -3);
    return 0;
  };
  if (!CallProtected(s.L, set, 0, 0)) return engine::Error(PopMessage(s.L));
  return {};
}

}  // namespace qylvane
