// JsonWriter: lets scripts build a JSON object (a request body) without the document model. Keys keep
// the order they were added in, and a key added twice is an error. A writer got from AddObject or
// AddArray writes straight into its parent's document.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "ui/scripting/json/json_scalar.h"
#include "ui/scripting/lua_host_object.h"

namespace qylvane {

class JsonArrayWriter;

class JsonWriter : public LuaHostObject {
 public:
  // A writer of a new empty object.
  static std::shared_ptr<JsonWriter> Create();
  explicit JsonWriter(JsonWriteTarget target) : jObj(std::move(target)) {}

  engine::Result<void> AddProp(std::string_view key, JsonScalar value);
  engine::Result<std::shared_ptr<JsonArrayWriter>> AddArray(std::string_view key);
  engine::Result<std::shared_ptr<JsonWriter>> AddObject(std::string_view key);
  // The object's text, two-space indented over several lines or compact; invalid UTF-8 in strings is
  // replaced.
  std::string GetJson(bool indented) const;

  std::string_view HostTypeName() const override { return "JsonWriter"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

 private:
  engine::Result<void> Insert(std::string_view key, engine::JsonDocument value);

  JsonWriteTarget jObj;
};

}  // namespace qylvane
