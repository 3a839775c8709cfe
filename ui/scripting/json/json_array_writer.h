// JsonArrayWriter: the array counterpart of JsonWriter, got from a writer's AddArray; values are
// appended in order and written straight into the document it came from.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/result.h"
#include "ui/scripting/json/json_scalar.h"
#include "ui/scripting/lua_host_object.h"
#include "ui/scripting/lua_state.h"

namespace qylvane {

class JsonWriter;

class JsonArrayWriter : public LuaHostObject {
 public:
  JsonArrayWriter(JsonWriteTarget target, LuaHostMemory own) : jArray(std::move(target)), own_(std::move(own)) {}

  // Each refused only past the memory cap (and a container past the nesting limit).
  engine::Result<void> AddProp(JsonScalar value);
  engine::Result<std::shared_ptr<JsonArrayWriter>> AddArray();
  engine::Result<std::shared_ptr<JsonWriter>> AddObject();

  std::string_view HostTypeName() const override { return "JsonArrayWriter"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

 private:
  JsonWriteTarget jArray;
  LuaHostMemory own_;
};

}  // namespace qylvane
