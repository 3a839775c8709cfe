#include "ui/scripting/json/json_writer.h"

#include "ui/scripting/json/json_array_writer.h"

namespace qylvane {

std::shared_ptr<JsonWriter> JsonWriter::Create() {
  return std::make_shared<JsonWriter>(JsonWriteTarget{
      std::make_shared<engine::JsonDocument>(engine::JsonDocument::object()), engine::JsonDocument::json_pointer()});
}

engine::Result<void> JsonWriter::Insert(std::string_view key, engine::JsonDocument value) {
  engine::JsonDocument& object = jObj.Container();
  if (object.contains(key)) return engine::Error("the key '" + std::string(key) + "' is already present");
  object.emplace(std::string(key), std::move(value));
  return {};
}

engine::Result<void> JsonWriter::AddProp(std::string_view key, JsonScalar value) {
  return Insert(key, ToJsonDocument(value));
}

engine::Result<std::shared_ptr<JsonArrayWriter>> JsonWriter::AddArray(std::string_view key) {
  if (auto r = Insert(key, engine::JsonDocument::array()); !r) return engine::Error(r.error());
  return std::make_shared<JsonArrayWriter>(JsonWriteTarget{jObj.root, jObj.path / std::string(key)});
}

engine::Result<std::shared_ptr<JsonWriter>> JsonWriter::AddObject(std::string_view key) {
  if (auto r = Insert(key, engine::JsonDocument::object()); !r) return engine::Error(r.error());
  return std::make_shared<JsonWriter>(JsonWriteTarget{jObj.root, jObj.path / std::string(key)});
}

std::string JsonWriter::GetJson(bool indented) const {
  return jObj.Container().dump(indented ? 2 : -1, ' ', false, engine::JsonDocument::error_handler_t::replace);
}

bool JsonWriter::HasMethod(std::string_view name) const {
  return name == "AddProp" || name == "AddArray" || name == "AddObject" || name == "GetJson";
}

LuaResults JsonWriter::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  if (name == "GetJson") {
    const bool indented = in.At(0).IsNil() ? false : in.At(0).AsBool();
    if (!in.At(0).IsNil() && !in.At(0).IsBool()) return in.Fail(0, "boolean");
    return std::vector<LuaValue>{LuaValue(GetJson(indented))};
  }
  auto key = in.String(0);
  if (!key) return engine::Error(key.error());
  if (name == "AddProp") {
    auto value = JsonScalarFromLua(in.At(1));
    if (!value) return engine::Error("AddProp: " + value.error());
    if (auto r = AddProp(*key, std::move(*value)); !r) return engine::Error("AddProp: " + r.error());
    return std::vector<LuaValue>{};
  }
  if (name == "AddArray") {
    auto r = AddArray(*key);
    if (!r) return engine::Error("AddArray: " + r.error());
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  if (name == "AddObject") {
    auto r = AddObject(*key);
    if (!r) return engine::Error("AddObject: " + r.error());
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  return engine::Error("JsonWriter has no method '" + std::string(name) + "'");
}

}  // namespace qylvane
