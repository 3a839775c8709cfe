// JsonArrayWriter: the array counterpart of JsonWriter, got from a writer's AddArray; values are
// appended in order and written straight into the document it came from.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/result.h"
#include "ui/scripting/json/json_scalar.h"
#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class JsonWriter;

class JsonArrayWriter : public LuaHostObject {
 public:
  explicit JsonArrayWriter(JsonWriteTarget target) : jArray(std::move(target)) {}

  void AddProp(JsonScalar value);
  std::shared_ptr<JsonArrayWriter> AddArray();
  std::shared_ptr<JsonWriter> AddObject();

  std::string_view HostTypeName() const override { return "JsonArrayWriter"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

 private:
  // Appends and gives the path of the new element.
  engine::JsonDocument::json_pointer Append(engine::JsonDocument value);

  JsonWriteTarget jArray;
};

}  // namespace qylvane
