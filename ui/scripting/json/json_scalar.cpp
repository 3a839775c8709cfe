/*
 * Builds the tree behind the script writers and turns it into text. Values from Lua become
 * JsonScalars, Insert puts them and new containers into a JsonBuildNode after charging their bytes
 * to the shared build, and Print converts a node into the document model and dumps it. The targets
 * of one document share its build, so what one writer adds shows when an enclosing container is
 * printed.
 */
#include "ui/scripting/json/json_scalar.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qylvane {

namespace {

// Goes through text: 0.1f widened directly would be 0.10000000149..., but its shortest float text
// is "0.1", and reading that back as a double gives 0.1. Infinities and NaN skip the trip and are
// merely widened.
double ShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = value;
  if (ec == std::errc()) std::from_chars(buffer, end, shortest);
  return shortest;
}

// What an entry takes besides its texts: the entry, its share of the deque and of the key index.
constexpr size_t kEntryBytes = 128;
constexpr size_t kNodeBytes = sizeof(JsonBuildNode) + 64;

// Short texts sit inside the string object, already part of the entry's size: 15 characters add 0
// bytes, 16 add 17.
size_t TextBytes(const std::string& text) { return text.size() < 16 ? 0 : text.size() + 1; }

}  // namespace

engine::JsonDocument ToJsonDocument(const JsonScalar& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int32_t>(&value)) return *i;
  if (auto* f = std::get_if<float>(&value)) return ShortestDouble(*f);
  return std::get<bool>(value);
}

// Integers are handled before other numbers so that they keep their integer form. One outside 32
// bits, such as 2147483648, is refused rather than rounded into a float.
engine::Result<JsonScalar> JsonScalarFromLua(const LuaValue& value) {
  if (value.IsString()) return JsonScalar(value.AsString());
  if (value.IsBool()) return JsonScalar(value.AsBool());
  if (value.IsInteger()) {
    const int64_t n = value.AsInteger();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return engine::Error("the integer " + std::to_string(n) + " is out of the range of a 32-bit integer");
    return JsonScalar(static_cast<int32_t>(n));
  }
  if (value.IsNumber()) return JsonScalar(static_cast<float>(value.AsNumber()));
  return engine::Error("a string, a number or a boolean is expected, got " + value.Describe());
}

// Recurses one call per nested container; AddContainer's depth limit bounds how far that goes.
engine::JsonDocument JsonBuildNode::ToDocument() const {
  if (!isObject) {
    engine::JsonDocument array = engine::JsonDocument::array();
    auto& elements = array.get_ref<engine::JsonDocument::array_t&>();
    elements.reserve(entries.size());
    for (const Entry& entry : entries) {
      if (const auto* scalar = std::get_if<JsonScalar>(&entry.value))
        elements.push_back(ToJsonDocument(*scalar));
      else
        elements.push_back(std::get<std::unique_ptr<JsonBuildNode>>(entry.value)->ToDocument());
    }
    return array;
  }
  engine::JsonDocument object = engine::JsonDocument::object();
  // The keys are known to be distinct: appended as they stand, without the document model's search
  // for an equal key, which would make printing quadratic.
  auto& members =
      static_cast<engine::JsonDocument::object_t::Container&>(object.get_ref<engine::JsonDocument::object_t&>());
  members.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (const auto* scalar = std::get_if<JsonScalar>(&entry.value))
      members.emplace_back(entry.key, ToJsonDocument(*scalar));
    else
      members.emplace_back(entry.key, std::get<std::unique_ptr<JsonBuildNode>>(entry.value)->ToDocument());
  }
  return object;
}

// The checks and the charge come before the first change to the node, so a refused value leaves
// the container as it was. In an array, keys are neither compared nor indexed, so its empty keys
// do not clash.
engine::Result<void> JsonWriteTarget::Insert(std::string key,
                                             std::variant<JsonScalar, std::unique_ptr<JsonBuildNode>> value,
                                             size_t extraBytes) {
  if (node->isObject && node->keys.contains(key)) return engine::Error("the key '" + key + "' is already present");
  // An integer under the key "id" counts 128 bytes; a 20-character string there counts 128 + 21 =
  // 149. A new container brings kNodeBytes in extraBytes.
  size_t bytes = kEntryBytes + TextBytes(key) + extraBytes;
  if (const auto* scalar = std::get_if<JsonScalar>(&value))
    if (const auto* text = std::get_if<std::string>(scalar)) bytes += TextBytes(*text);
  if (auto grown = build->memory.Grow(bytes); !grown) return grown;
  node->entries.push_back({std::move(key), std::move(value)});
  // The view must be of the key stored in the entry, since the parameter has been moved from and
  // ends with this call.
  if (node->isObject) node->keys.insert(node->entries.back().key);
  return {};
}

engine::Result<void> JsonWriteTarget::Add(std::string key, JsonScalar value) {
  return Insert(std::move(key), std::move(value), 0);
}

// The root has depth 0, so a container at depth 255 may still take a child, at 256, and that child
// may take none.
engine::Result<JsonWriteTarget> JsonWriteTarget::AddContainer(std::string key, bool object) {
  if (depth >= kMaxDepth) return engine::Error("containers nested deeper than " + std::to_string(kMaxDepth));
  auto child = std::make_unique<JsonBuildNode>(object);
  // Taken before ownership moves into the entry; the move hands over the pointer and leaves the
  // node in place.
  JsonBuildNode* place = child.get();
  if (auto added = Insert(std::move(key), std::move(child), kNodeBytes); !added) return engine::Error(added.error());
  // Sharing the build keeps the whole tree alive while a nested writer exists, even if the writer
  // of its parent is gone.
  return JsonWriteTarget{build, place, depth + 1};
}

engine::Result<std::string> JsonWriteTarget::Print(bool indented) const {
  // The printed copy and its text are made outside the interpreter: counted while they exist.
  auto printing = LuaHostMemory::Charge(2 * build->memory.bytes());
  // The charge is twice what the whole build takes, even when a nested container is printed, and
  // it lasts until the text has been made.
  if (!printing) return engine::Error(printing.error());
  return node->ToDocument().dump(indented ? 2 : -1, ' ', false, engine::JsonDocument::error_handler_t::replace);
}

}  // namespace qylvane
