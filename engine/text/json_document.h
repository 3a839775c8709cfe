// A mutable JSON document (nlohmann's ordered_json: keys keep their order) for texts whose shape is not
// a fixed record, with non-throwing parsing and conversion to and from records.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace engine {

using JsonDocument = nlohmann::ordered_json;

// A text that is not JSON fails with the parser's message; nothing throws.
Result<JsonDocument> ParseJsonDocument(std::string_view text);

// Compact text of a document; invalid UTF-8 in its strings is replaced rather than thrown on.
std::string WriteJsonDocument(const JsonDocument& document);

// Goes through the record's own text so that floats keep their shortest form (0.9f stays 0.9).
template <class T>
JsonDocument ToJsonDocument(const T& value) {
  auto parsed = ParseJsonDocument(WriteJson(value));
  return parsed.ok() ? std::move(parsed).value() : JsonDocument();
}

template <class T>
Result<T> FromJsonDocument(const JsonDocument& document) {
  return ReadJson<T>(WriteJsonDocument(document));
}

}  // namespace engine
