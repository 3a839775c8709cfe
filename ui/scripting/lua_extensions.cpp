/*
 * Gives scripts their global classes: JSON reading and writing, object liveness, frame time and
 * the input locks. ExposeTo builds one host object per class and sets it as a global in the given
 * state. Lock changes made by scripts go through the Lock, Unlock and UnlockAll helpers, which
 * change the lock and then note that on the running LuaCall. BottomBar.BackLock hands out a lock
 * object, while TouchBlocker works on its locks directly.
 */
#include "ui/scripting/lua_extensions.h"

#include <memory>

#include "core/app/game_manager.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "ui/blocking/multi_lock.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/scripting/json/json_reader.h"
#include "ui/scripting/json/json_writer.h"
#include "ui/scripting/lua_engine_object.h"
#include "ui/scripting/lua_state.h"
#include "ui/scripting/lua_static_class.h"

namespace qylvane {

namespace {

using Results = std::vector<LuaValue>;

// The locks a script takes are written to its call, so that a call that fails gives them back.
LuaCall* RunningCall() {
  // Null when there is no runtime, no LuaState in it or no call in progress; the helpers below
  // then change the lock without recording it.
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  LuaState* state = runtime ? runtime->Find<LuaState>() : nullptr;
  return state ? state->currentCall() : nullptr;
}

// The lock is taken first and recorded second, so the call's record does not run ahead of the
// lock. Script-facing code has to come through here: a direct lock.Lock() would not be given back
// when the call fails.
void Lock(MultiLock& lock) {
  lock.Lock();
  if (LuaCall* call = RunningCall()) call->Took(lock);
}

// Tells the call that one count was returned, so that its record stays in step with what the
// script still holds.
void Unlock(MultiLock& lock) {
  lock.Unlock();
  if (LuaCall* call = RunningCall()) call->Gave(lock);
}

// Clears the lock's whole count, including counts taken outside the running call, hence GaveAll
// rather than a single Gave.
void UnlockAll(MultiLock& lock) {
  lock.UnlockAll();
  if (LuaCall* call = RunningCall()) call->GaveAll(lock);
}

// A counted lock as scripts hold it. The locks scripts reach are the app's own, which outlive every
// script.
class LuaMultiLock : public LuaHostObject {
 public:
  // Holds a reference and owns nothing: when the script drops this object, the lock and its count
  // stay as they are.
  explicit LuaMultiLock(MultiLock& lock) : lock_(lock) {}
  std::string_view HostTypeName() const override { return "MultiLock"; }
  bool HasMethod(std::string_view name) const override {
    return name == "Lock" || name == "Unlock" || name == "UnlockAll" || name == "Locked";
  }
  LuaResults Call(std::string_view name, std::span<const LuaValue>) override {
    // These are the recording helpers above, not methods of the lock. The three changing methods
    // return no values to the script; Locked returns one.
    if (name == "Lock") Lock(lock_);
    if (name == "Unlock") Unlock(lock_);
    if (name == "UnlockAll") UnlockAll(lock_);
    if (name == "Locked") return Results{LuaValue(lock_.Locked())};
    return Results{};
  }

 private:
  MultiLock& lock_;
};

// Wraps a host object as a Lua value; taking the base pointer lets readers, writers and locks go
// through the same function.
LuaValue Host(std::shared_ptr<LuaHostObject> host) { return LuaValue(std::move(host)); }

// The static class holds a table of named functions. Its one entry takes the JSON text as first
// argument and returns a reader of the root object.
std::shared_ptr<LuaHostObject> JsonReaderClass() {
  return std::make_shared<LuaStaticClass>("JsonReader", std::vector<std::pair<std::string, LuaStaticClass::Function>>{
                                                            {"Create", [](const LuaArgs& args) -> LuaResults {
                                                               auto text = args.String(0);
                                                               if (!text) return engine::Error(text.error());
                                                               auto reader = JsonReader::Create(*text);
                                                               // Passed on unchanged, since JsonReader::Create
                                                               // already begins its messages with
                                                               // "JsonReader.Create:".
                                                               if (!reader) return engine::Error(reader.error());
                                                               return Results{Host(*reader)};
                                                             }}});
}

// Create takes no arguments here. The prefix is added to its error because JsonWriter::Create
// returns the memory error bare.
std::shared_ptr<LuaHostObject> JsonWriterClass() {
  return std::make_shared<LuaStaticClass>("JsonWriter",
                                          std::vector<std::pair<std::string, LuaStaticClass::Function>>{
                                              {"Create", [](const LuaArgs&) -> LuaResults {
                                                 auto writer = JsonWriter::Create();
                                                 if (!writer)
                                                   return engine::Error("JsonWriter.Create: " + writer.error());
                                                 return Results{Host(*writer)};
                                               }}});
}

// Both functions hand their first argument on as it is, whatever its type, and leave the judgement
// to LuaExtensions.
std::shared_ptr<LuaHostObject> ExtensionsClass() {
  return std::make_shared<LuaStaticClass>(
      "LuaExtensions",
      std::vector<std::pair<std::string, LuaStaticClass::Function>>{
          {"IsDestroyed",
           [](const LuaArgs& args) -> LuaResults { return Results{LuaValue(LuaExtensions::IsDestroyed(args.At(0)))}; }},
          {"IsAlive",
           [](const LuaArgs& args) -> LuaResults { return Results{LuaValue(LuaExtensions::IsAlive(args.At(0)))}; }}});
}

std::shared_ptr<LuaHostObject> GameManagerClass() {
  return std::make_shared<LuaStaticClass>(
      "GameManager",
      std::vector<std::pair<std::string, LuaStaticClass::Function>>{
          {"DeltaTime", [](const LuaArgs&) -> LuaResults { return Results{LuaValue(GameManager::DeltaTime())}; }}});
}

std::shared_ptr<LuaHostObject> TouchBlockerClass() {
  // Block(true) counts on the animated lock, Block(false) on the normal one, as TouchBlocker does.
  auto lockOf = [](const LuaArgs& args) -> MultiLock& {
    // Release has to be given the same flag as the Block it undoes: Block(true) followed by
    // Release(false) leaves the animated lock counted and takes from the normal one.
    return args.At(0).AsBool() ? TouchBlocker::animLock() : TouchBlocker::normalLock();
  };
  // The functions capture lockOf by value because the table outlives this call. Blocked takes no
  // flag and asks TouchBlocker as a whole.
  return std::make_shared<LuaStaticClass>(
      "TouchBlocker",
      std::vector<std::pair<std::string, LuaStaticClass::Function>>{
          {"Block", [lockOf](const LuaArgs& args) -> LuaResults { return Lock(lockOf(args)), Results{}; }},
          {"Release", [lockOf](const LuaArgs& args) -> LuaResults { return Unlock(lockOf(args)), Results{}; }},
          {"ReleaseAll", [lockOf](const LuaArgs& args) -> LuaResults { return UnlockAll(lockOf(args)), Results{}; }},
          {"Blocked", [](const LuaArgs&) -> LuaResults { return Results{LuaValue(TouchBlocker::Blocked())}; }}});
}

std::shared_ptr<LuaHostObject> BottomBarClass() {
  return std::make_shared<LuaStaticClass>(
      "BottomBar", std::vector<std::pair<std::string, LuaStaticClass::Function>>{
                       {"BackLock", [](const LuaArgs&) -> LuaResults {
                          // Each call makes a new wrapper around the lock that BottomBar::BackLock
                          // returns, so the count lives in the lock and not in the object a script
                          // holds.
                          return Results{Host(std::make_shared<LuaMultiLock>(BottomBar::BackLock()))};
                        }}});
}

}  // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. It is
// separate from the table in ExposeTo: adding a name to one does not add it to the other.
const std::vector<std::string>& LuaExtensions::LuaCallCSList() {
  static const std::vector<std::string> list = {"GameManager", "JsonReader", "BottomBar", "MultiLock", "TouchBlocker"};
  return list;
}

// True for a value that is not an engine object, nil and numbers included, as well as for one
// whose scene object has ended. A script can therefore test a variable that was never set without
// checking for nil first.
bool LuaExtensions::IsDestroyed(const LuaValue& object) {
  auto engineObject = object.AsHostOf<LuaEngineObject>();
  return !engineObject || engineObject->object() == nullptr;
}

void LuaExtensions::ExposeTo(LuaState& state) {
  const std::pair<const char*, std::shared_ptr<LuaHostObject>> classes[] = {
      {"JsonReader", JsonReaderClass()},   {"JsonWriter", JsonWriterClass()},     {"LuaExtensions", ExtensionsClass()},
      {"GameManager", GameManagerClass()}, {"TouchBlocker", TouchBlockerClass()}, {"BottomBar", BottomBarClass()}};
  auto globals = state.globals();
  for (const auto& [name, host] : classes) {
    // A class that cannot be set is logged and the loop goes on, so one failure does not keep the
    // later classes from scripts.
    if (auto set = state.SetField(*globals, name, LuaValue(host)); !set)
      engine::Log::Error(std::string("Lua: could not expose ") + name + ": " + set.error());
  }
}

}  // namespace qylvane
