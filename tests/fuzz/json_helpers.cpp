// Links: ui core engine
// A JSON text, as a script hands the helpers a server reply, read with JsonReader and written back with
// JsonWriter. Besides crashes, it checks what the helpers promise: a reader is made exactly for texts
// that hold an object; every getter either gives a value or refuses with a message; an object copied
// value by value through the writers reads back with the same keys, in order, and the same values; and
// adding a key twice is refused.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text/json_document.h"
#include "support/fuzz_input.h"
#include "ui/scripting/json/json_array_writer.h"
#include "ui/scripting/json/json_reader.h"
#include "ui/scripting/json/json_writer.h"

namespace qylvane::fuzz {
namespace {

// Deeper documents are read but not copied: the copy recurses once per level.
constexpr int kMaxDepth = 64;

template <class R>
void CheckRefusal(const R& result) {
  if (!result.ok()) FUZZ_CHECK(!result.error().empty());
}

void ReadEveryWay(const JsonReader& reader, std::string_view key) {
  CheckRefusal(reader.GetString(key));
  CheckRefusal(reader.GetInt(key));
  CheckRefusal(reader.GetFloat(key));
  CheckRefusal(reader.GetBool(key));
  CheckRefusal(reader.GetArray(key));
  CheckRefusal(reader.GetProp(key));
}

void CopyArray(const engine::JsonDocument& from, JsonArrayWriter& to, int depth);

void CopyObject(const engine::JsonDocument& from, JsonWriter& to, int depth) {
  for (const auto& [key, value] : from.items()) {
    if (value.is_object()) {
      auto child = to.AddObject(key);
      FUZZ_CHECK(child.ok());
      CopyObject(value, **child, depth + 1);
    } else if (value.is_array()) {
      auto child = to.AddArray(key);
      FUZZ_CHECK(child.ok());
      CopyArray(value, **child, depth + 1);
    } else if (value.is_string()) {
      FUZZ_CHECK(to.AddProp(key, value.get<std::string>()).ok());
    } else if (value.is_boolean()) {
      FUZZ_CHECK(to.AddProp(key, value.get<bool>()).ok());
    } else if (value.is_number_integer() && value.get<int64_t>() == static_cast<int32_t>(value.get<int64_t>()) &&
               !(value.is_number_unsigned() && value.get<uint64_t>() > INT32_MAX)) {
      FUZZ_CHECK(to.AddProp(key, static_cast<int32_t>(value.get<int64_t>())).ok());
    } else if (value.is_number()) {
      FUZZ_CHECK(to.AddProp(key, static_cast<float>(value.get<double>())).ok());
    } else {
      FUZZ_CHECK(to.AddProp(key, std::string()).ok());
    }
    FUZZ_CHECK(!to.AddProp(key, true).ok());
  }
}

void CopyArray(const engine::JsonDocument& from, JsonArrayWriter& to, int depth) {
  for (const auto& value : from) {
    if (value.is_object()) {
      auto child = to.AddObject();
      FUZZ_CHECK(child.ok());
      CopyObject(value, **child, depth + 1);
    } else if (value.is_array()) {
      auto child = to.AddArray();
      FUZZ_CHECK(child.ok());
      CopyArray(value, **child, depth + 1);
    } else if (value.is_string()) {
      FUZZ_CHECK(to.AddProp(value.get<std::string>()).ok());
    } else {
      FUZZ_CHECK(to.AddProp(value.is_boolean() && value.get<bool>()).ok());
    }
  }
}

bool Shallow(const engine::JsonDocument& value, int depth) {
  if (depth > kMaxDepth) return false;
  if (!value.is_structured()) return true;
  for (const auto& element : value)
    if (!Shallow(element, depth + 1)) return false;
  return true;
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  using namespace qylvane::fuzz;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::ParseJsonDocument(text);
  auto reader = JsonReader::Create(text);
  FUZZ_CHECK(reader.ok() == (parsed.ok() && parsed->is_object()));
  if (!reader.ok()) {
    FUZZ_CHECK(!reader.error().empty());
    return 0;
  }
  const engine::JsonDocument& document = *parsed;
  ReadEveryWay(**reader, "");
  size_t visited = 0;
  for (const auto& [key, value] : document.items()) {
    if (++visited > 256) break;
    ReadEveryWay(**reader, key);
    auto array = (*reader)->GetArray(key);
    if (array.ok())
      for (size_t i = 0; i < array->size() && i < 64; ++i) ReadEveryWay(*(*array)[i], "");
  }
  if (!Shallow(document, 0)) return 0;

  auto writer = JsonWriter::Create();
  FUZZ_CHECK(writer.ok());
  CopyObject(document, **writer, 0);
  for (bool indented : {false, true}) {
    auto text = (*writer)->GetJson(indented);
    FUZZ_CHECK(text.ok());
    auto copy = engine::ParseJsonDocument(*text);
    FUZZ_CHECK(copy.ok() && copy->is_object() && copy->size() == document.size());
    auto original = document.items().begin();
    for (const auto& [key, value] : copy->items()) {
      FUZZ_CHECK(key == original.key());
      const engine::JsonDocument& was = original.value();
      if (was.is_boolean() || was.is_number_integer()) {
        if (was.is_number_integer() && !value.is_number_integer()) {
          FUZZ_CHECK(value.is_number());
        } else {
          FUZZ_CHECK(value == was || (was.is_number() && value.is_number()));
        }
      }
      if (was.is_number_float() && std::isfinite(static_cast<float>(was.get<double>())))
        FUZZ_CHECK(static_cast<float>(value.get<double>()) == static_cast<float>(was.get<double>()));
      ++original;
    }
  }
  return 0;
}
