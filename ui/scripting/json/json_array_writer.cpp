/*
 * Adds elements to a JSON array, called directly from C++ or by method name through Call for Lua.
 * AddArray and AddObject return a writer for the new container, so nested data is built through
 * that writer.
 */
#include "ui/scripting/json/json_array_writer.h"

#include "ui/scripting/json/json_writer.h"

namespace qylvane {

// Array elements have no name, hence the empty key.
engine::Result<void> JsonArrayWriter::AddProp(JsonScalar value) { return jArray.Add({}, std::move(value)); }

engine::Result<std::shared_ptr<JsonArrayWriter>> JsonArrayWriter::AddArray() {
  // The flag picks the kind of container: false for an array here, true for an object in
  // AddObject.
  return MakeJsonWriter<JsonArrayWriter>(jArray.AddContainer({}, false));
}

engine::Result<std::shared_ptr<JsonWriter>> JsonArrayWriter::AddObject() {
  return MakeJsonWriter<JsonWriter>(jArray.AddContainer({}, true));
}

// Has to list the same names that Call handles.
bool JsonArrayWriter::HasMethod(std::string_view name) const {
  return name == "AddProp" || name == "AddArray" || name == "AddObject";
}

LuaResults JsonArrayWriter::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  if (name == "AddProp") {
    auto value = JsonScalarFromLua(in.At(0));
    if (!value) return engine::Error("AddProp: " + value.error());
    if (auto r = AddProp(std::move(*value)); !r) return engine::Error("AddProp: " + r.error());
    return std::vector<LuaValue>{};
  }
  if (name == "AddArray") {
    auto r = AddArray();
    if (!r) return engine::Error("AddArray: " + r.error());
    // Converted to the host object base so that a LuaValue can carry the writer back to the
    // script.
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  if (name == "AddObject") {
    auto r = AddObject();
    if (!r) return engine::Error("AddObject: " + r.error());
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  return engine::Error("JsonArrayWriter has no method '" + std::string(name) + "'");
}

}  // namespace qylvane
