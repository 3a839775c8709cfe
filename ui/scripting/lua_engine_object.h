// LuaEngineObject: a scene object as scripts hold it ("gameObject", the object argument of the
// variable bridge). It holds a Ref, so a script that keeps it past the object's end sees it destroyed
// (LuaExtensions.IsDestroyed) instead of touching freed memory.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class LuaEngineObject : public LuaHostObject {
 public:
  explicit LuaEngineObject(engine::Ref<engine::GameObject> object) : object_(std::move(object)) {}

  engine::GameObject* object() const { return object_.Get(); }

  std::string_view HostTypeName() const override { return "GameObject"; }
  bool HasMethod(std::string_view) const override { return false; }
  LuaResults Call(std::string_view name, std::span<const LuaValue>) override {
    return engine::Error("GameObject has no method '" + std::string(name) + "'");
  }

 private:
  engine::Ref<engine::GameObject> object_;
};

}  // namespace qylvane
