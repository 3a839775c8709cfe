#include "ui/scripting/json/json_array_writer.h"

#include "ui/scripting/json/json_writer.h"

namespace qylvane {

engine::JsonDocument::json_pointer JsonArrayWriter::Append(engine::JsonDocument value) {
  engine::JsonDocument& array = jArray.Container();
  array.push_back(std::move(value));
  return jArray.path / (array.size() - 1);
}

void JsonArrayWriter::AddProp(JsonScalar value) { Append(ToJsonDocument(value)); }

std::shared_ptr<JsonArrayWriter> JsonArrayWriter::AddArray() {
  return std::make_shared<JsonArrayWriter>(JsonWriteTarget{jArray.root, Append(engine::JsonDocument::array())});
}

std::shared_ptr<JsonWriter> JsonArrayWriter::AddObject() {
  return std::make_shared<JsonWriter>(JsonWriteTarget{jArray.root, Append(engine::JsonDocument::object())});
}

bool JsonArrayWriter::HasMethod(std::string_view name) const {
  return name == "AddProp" || name == "AddArray" || name == "AddObject";
}

LuaResults JsonArrayWriter::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  if (name == "AddProp") {
    auto value = JsonScalarFromLua(in.At(0));
    if (!value) return engine::Error("AddProp: " + value.error());
    AddProp(std::move(*value));
    return std::vector<LuaValue>{};
  }
  if (name == "AddArray") return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(AddArray()))};
  if (name == "AddObject") return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(AddObject()))};
  return engine::Error("JsonArrayWriter has no method '" + std::string(name) + "'");
}

}  // namespace qylvane
