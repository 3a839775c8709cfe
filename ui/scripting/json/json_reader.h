// JsonReader: lets scripts read a JSON text (a server reply) without the document model: a reader
// holds one token of a parsed document, or none for a missing property. Every getter takes a key; the
// empty key means the reader's own token. Properties are found in logarithmic time, and the parsed
// document and the readers count against the interpreter's memory cap.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"
#include "ui/scripting/lua_host_object.h"
#include "ui/scripting/lua_state.h"

namespace qylvane {

class JsonReader : public LuaHostObject {
 public:
  // Keys sorted, as reading wants them (a repeated key keeps its last value, as in any reading).
  using Document = nlohmann::json;
  // A parsed document and what it takes.
  struct Parsed {
    Document document;
    LuaHostMemory memory;
  };

  // The text must hold an object at its top.
  static engine::Result<std::shared_ptr<JsonReader>> Create(std::string_view json);

  JsonReader(std::shared_ptr<const Parsed> document, const Document* token, std::shared_ptr<const LuaHostMemory> own)
      : document_(std::move(document)), jToken(token), own_(std::move(own)) {}

  // A reader of the property (its token absent when there is none); the token must be an object.
  engine::Result<std::shared_ptr<JsonReader>> GetProp(std::string_view key) const;
  // A JSON null reads as no string.
  engine::Result<std::optional<std::string>> GetString(std::string_view key) const;
  engine::Result<int32_t> GetInt(std::string_view key) const;
  engine::Result<float> GetFloat(std::string_view key) const;
  engine::Result<bool> GetBool(std::string_view key) const;
  engine::Result<std::vector<std::shared_ptr<JsonReader>>> GetArray(std::string_view key) const;

  bool present() const { return jToken != nullptr; }

  std::string_view HostTypeName() const override { return "JsonReader"; }
  bool HasMethod(std::string_view name) const override;
  LuaResults Call(std::string_view name, std::span<const LuaValue> args) override;

 private:
  // The property's token (null when there is none); this token must be an object.
  engine::Result<const Document*> Find(std::string_view key) const;
  engine::Result<const Document*> Value(std::string_view key) const;

  std::shared_ptr<const Parsed> document_;
  const Document* jToken;
  // What this reader takes (shared by the readers of one array).
  std::shared_ptr<const LuaHostMemory> own_;
};

}  // namespace qylvane
