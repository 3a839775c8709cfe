/*
 * Lets a script build a JSON object step by step, each writer passing its work to a
 * JsonWriteTarget inside one shared tree. Create makes the tree and its root writer, AddArray and
 * AddObject add a container and hand back a writer for it, and GetJson prints from this writer's
 * container down. Call checks the Lua arguments and puts the method's name before the errors that
 * come from the tree.
 */
#include "ui/scripting/json/json_writer.h"

#include "ui/scripting/json/json_array_writer.h"

namespace qylvane {

engine::Result<std::shared_ptr<JsonWriter>> JsonWriter::Create() {
  auto taken = LuaHostMemory::Charge(sizeof(JsonBuild) + 64);
  if (!taken) return engine::Error(taken.error());
  auto build = std::make_shared<JsonBuild>(std::move(taken).value());
  // Read before build is moved into the target. The root is a member of the shared block, so its
  // address outlasts the move.
  JsonBuildNode* root = &build->root;
  return MakeJsonWriter<JsonWriter>(JsonWriteTarget{std::move(build), root, 0});
}

engine::Result<void> JsonWriter::AddProp(std::string_view key, JsonScalar value) {
  return jObj.Add(std::string(key), std::move(value));
}

// If the tree refuses the container, for a repeated key or too deep a nesting, MakeJsonWriter
// passes the error on and makes no writer.
engine::Result<std::shared_ptr<JsonArrayWriter>> JsonWriter::AddArray(std::string_view key) {
  return MakeJsonWriter<JsonArrayWriter>(jObj.AddContainer(std::string(key), false));
}

engine::Result<std::shared_ptr<JsonWriter>> JsonWriter::AddObject(std::string_view key) {
  return MakeJsonWriter<JsonWriter>(jObj.AddContainer(std::string(key), true));
}

engine::Result<std::string> JsonWriter::GetJson(bool indented) const { return jObj.Print(indented); }

bool JsonWriter::HasMethod(std::string_view name) const {
  return name == "AddProp" || name == "AddArray" || name == "AddObject" || name == "GetJson";
}

LuaResults JsonWriter::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  if (name == "GetJson") {
    const bool indented = in.At(0).IsNil() ? false : in.At(0).AsBool();
    // No argument means compact text; a value other than a boolean is an error rather than being
    // taken for true or false.
    if (!in.At(0).IsNil() && !in.At(0).IsBool()) return in.Fail(0, "boolean");
    auto text = GetJson(indented);
    if (!text) return engine::Error("GetJson: " + text.error());
    return std::vector<LuaValue>{LuaValue(std::move(text).value())};
  }
  // The remaining methods need a key first, which is why GetJson is dealt with above.
  auto key = in.String(0);
  if (!key) return engine::Error(key.error());
  if (name == "AddProp") {
    // The Lua value's own type picks the JSON type; nil or a table is refused here, before the
    // tree is touched.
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
