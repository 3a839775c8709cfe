// JsonWriter: lets scripts build a JSON object (a request body) without the document model. Keys keep
// the order they were added in, and a key added twice is an error. A writer got from AddObject or
// AddArray writes straight into its parent's document. Adding costs the same however large the
// document has grown, and what the document takes counts against the interpreter's memory cap.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "ui/scripting/json/json_scalar.h"
#include "ui/scripting/lua_host_object.h"
#include "ui/scripting/lua_state.h"

namespace qylvane {

class JsonArrayWriter;

class JsonWriter : public LuaHostObject {
 public:
  // A writer of a new empty object (refused only past the memory cap).
  static engine::Result<std::shared_ptr<JsonWriter>> Create();
  JsonWriter(JsonWriteTarget target, LuaHostMemory own) : jObj(std::move(target)), own_(std::move(own)) {}

  engine::Result<void> AddProp(std::string_view key, JsonScalar value);
  engine::Result<std::shared_ptr<JsonArrayWriter>> AddArray(std::string_view key);
  engine::Result<std::shared_ptr<JsonWriter>> AddObject(std::string_view key);
  // The object's text, two-space indented over several lines or compact; invalid UTF-8 in strings is
  // replaced. Refused only past the memory cap.
  engine::Result<std::string> GetJson(bool indented) const;

  std::string_view HostTypeName() const override { return "JsonWriter"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

 private:
  JsonWriteTarget jObj;
  LuaHostMemory own_;
};

// A writer for a container just made at `target` (what both kinds of writer hand back).
template <class Writer>
engine::Result<std::shared_ptr<Writer>> MakeJsonWriter(engine::Result<JsonWriteTarget> target) {
  if (!target) return engine::Error(target.error());
  auto own = LuaHostMemory::Charge(JsonWriteTarget::kWriterBytes);
  if (!own) return engine::Error(own.error());
  return std::make_shared<Writer>(std::move(target).value(), std::move(own).value());
}

}  // namespace qylvane
