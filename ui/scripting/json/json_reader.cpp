#include "ui/scripting/json/json_reader.h"

#include <cmath>
#include <limits>

namespace qylvane {

namespace {

std::string KindName(const engine::JsonDocument& token) {
  if (token.is_object()) return "an object";
  if (token.is_array()) return "an array";
  if (token.is_string()) return "a string";
  if (token.is_boolean()) return "a boolean";
  if (token.is_number()) return "a number";
  return "null";
}

std::string Where(std::string_view key) { return key.empty() ? "the value" : "'" + std::string(key) + "'"; }

}  // namespace

engine::Result<std::shared_ptr<JsonReader>> JsonReader::Create(std::string_view json) {
  auto parsed = engine::ParseJsonDocument(json);
  if (!parsed) return engine::Error("JsonReader.Create: not JSON: " + parsed.error());
  if (!parsed->is_object())
    return engine::Error("JsonReader.Create: the text holds " + KindName(*parsed) + ", not an object");
  auto document = std::make_shared<const engine::JsonDocument>(std::move(parsed).value());
  const engine::JsonDocument* root = document.get();
  return std::make_shared<JsonReader>(std::move(document), root);
}

engine::Result<std::shared_ptr<JsonReader>> JsonReader::GetProp(std::string_view key) const {
  if (!jToken) return engine::Error("GetProp: the property '" + std::string(key) + "' is read from a missing value");
  if (!jToken->is_object())
    return engine::Error("GetProp: '" + std::string(key) + "' is read from " + KindName(*jToken) + ", not an object");
  auto it = jToken->find(key);
  return std::make_shared<JsonReader>(document_, it == jToken->end() ? nullptr : &*it);
}

engine::Result<const engine::JsonDocument*> JsonReader::Value(std::string_view key) const {
  if (key.empty()) {
    if (!jToken) return engine::Error("the value is missing");
    return jToken;
  }
  auto prop = GetProp(key);
  if (!prop) return engine::Error(prop.error());
  if (!(*prop)->jToken) return engine::Error("there is no property '" + std::string(key) + "'");
  return (*prop)->jToken;
}

engine::Result<std::optional<std::string>> JsonReader::GetString(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetString: " + value.error());
  if ((*value)->is_null()) return std::optional<std::string>();
  if (!(*value)->is_string()) return engine::Error("GetString: " + Where(key) + " is " + KindName(**value));
  return std::optional<std::string>((*value)->get<std::string>());
}

engine::Result<int32_t> JsonReader::GetInt(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetInt: " + value.error());
  const engine::JsonDocument& v = **value;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() <= static_cast<uint64_t>(kMax)) return static_cast<int32_t>(v.get<uint64_t>());
  } else if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n >= kMin && n <= kMax) return static_cast<int32_t>(n);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::floor(d) == d && d >= kMin && d <= kMax) return static_cast<int32_t>(d);
    if (std::floor(d) != d) return engine::Error("GetInt: " + Where(key) + " is not a whole number");
  } else {
    return engine::Error("GetInt: " + Where(key) + " is " + KindName(v));
  }
  return engine::Error("GetInt: " + Where(key) + " is out of the range of a 32-bit integer");
}

engine::Result<float> JsonReader::GetFloat(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetFloat: " + value.error());
  if (!(*value)->is_number()) return engine::Error("GetFloat: " + Where(key) + " is " + KindName(**value));
  return static_cast<float>((*value)->get<double>());
}

engine::Result<bool> JsonReader::GetBool(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetBool: " + value.error());
  if (!(*value)->is_boolean()) return engine::Error("GetBool: " + Where(key) + " is " + KindName(**value));
  return (*value)->get<bool>();
}

engine::Result<std::vector<std::shared_ptr<JsonReader>>> JsonReader::GetArray(std::string_view key) const {
  auto value = Value(key);
  if (!value) return engine::Error("GetArray: " + value.error());
  if (!(*value)->is_array()) return engine::Error("GetArray: " + Where(key) + " is " + KindName(**value));
  std::vector<std::shared_ptr<JsonReader>> readers;
  readers.reserve((*value)->size());
  for (const engine::JsonDocument& element : **value)
    readers.push_back(std::make_shared<JsonReader>(document_, &element));
  return readers;
}

bool JsonReader::HasMethod(std::string_view name) const {
  return name == "GetProp" || name == "GetString" || name == "GetInt" || name == "GetFloat" || name == "GetBool" ||
         name == "GetArray";
}

LuaResults JsonReader::Call(std::string_view name, std::span<const LuaValue> args) {
  LuaArgs in(name, args);
  auto key = in.OptionalString(0);
  if (!key) return engine::Error(key.error());
  auto fail = [](const std::string& message) -> LuaResults { return engine::Error(message); };
  if (name == "GetProp") {
    auto r = GetProp(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(std::shared_ptr<LuaHostObject>(*r))};
  }
  if (name == "GetString") {
    auto r = GetString(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{*r ? LuaValue(**r) : LuaValue()};
  }
  if (name == "GetInt") {
    auto r = GetInt(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetFloat") {
    auto r = GetFloat(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetBool") {
    auto r = GetBool(*key);
    if (!r) return fail(r.error());
    return std::vector<LuaValue>{LuaValue(*r)};
  }
  if (name == "GetArray") {
    auto r = GetArray(*key);
    if (!r) return fail(r.error());
    LuaValue::List list;
    list.reserve(r->size());
    for (auto& reader : *r) list.emplace_back(std::shared_ptr<LuaHostObject>(reader));
    return std::vector<LuaValue>{LuaValue::FromList(std::move(list))};
  }
  return fail("JsonReader has no method '" + std::string(name) + "'");
}

}  // namespace qylvane
