/*
 * Turns a JSON object into a PersistentCall, stopping at the first problem with an error. Target
 * and method are read first, then the remaining keys are walked to find the argument, whose key
 * selects its type. Names become components through the caller's lookup. Whether the target has
 * such a method is left to MethodRegistry::Bind.
 */
#include "engine/scene/method_registry_json.h"

#include <array>
#include <limits>
#include <string>

namespace engine {

namespace {

Result<Component*> Named(const JsonDocument& value, const char* key, const ComponentLookup& lookup) {
  if (!value.is_string()) return Error(std::string("call: `") + key + "` is not a name");
  const std::string name = value.get<std::string>();
  // An empty lookup function counts as one that knows no names, since calling it would throw.
  Component* c = lookup ? lookup(name) : nullptr;
  if (!c) return Error(std::string("call: no component named `") + name + "`");
  return c;
}

// Serves both vector sizes: the array has three slots, and with a count of 2 the last stays 0 and
// the caller ignores it. The length must match exactly, so [1, 2, 3] is refused for `vector2`.
Result<std::array<float, 3>> Floats(const JsonDocument& value, const char* key, size_t count) {
  if (!value.is_array() || value.size() != count)
    return Error(std::string("call: `") + key + "` is not a list of " + std::to_string(count) + " numbers");
  std::array<float, 3> out{};
  for (size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return Error(std::string("call: `") + key + "` holds a value that is not a number");
    out[i] = value[i].get<float>();
  }
  return out;
}

}  // namespace

Result<PersistentCall> ReadPersistentCall(const JsonDocument& call, const ComponentLookup& lookup) {
  if (!call.is_object()) return Error("call: not a JSON object");
  const auto target = call.find("target");
  if (target == call.end()) return Error("call: no `target`");
  auto component = Named(*target, "target", lookup);
  if (!component.ok()) return Error(component.error());
  const auto method = call.find("method");
  if (method == call.end() || !method->is_string()) return Error("call: `method` is missing or not a text");

  // The argument starts as monostate, so a call with no further key binds to a method without
  // argument.
  PersistentCall out{Ref<Component>(*component), method->get<std::string>(), {}};
  int arguments = 0;
  for (const auto& [key, value] : call.items()) {
    if (key == "target" || key == "method") continue;
    // Counted before the key is examined, so a second extra key fails here even if it is unknown
    // or its value is malformed.
    if (++arguments > 1) return Error("call: more than one argument");
    if (key == "float") {
      if (!value.is_number()) return Error("call: `float` is not a number");
      out.argument = value.get<float>();
    } else if (key == "int") {
      if (!value.is_number_integer()) return Error("call: `int` is not a whole number");
      const auto n = value.get<int64_t>();
      // The range is tested in 64 bits before narrowing: 3000000000 is refused here, where the
      // cast alone would give -1294967296.
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return Error("call: `int` is out of range");
      out.argument = static_cast<int32_t>(n);
    } else if (key == "string") {
      if (!value.is_string()) return Error("call: `string` is not a text");
      out.argument = value.get<std::string>();
    } else if (key == "vector2") {
      auto v = Floats(value, "vector2", 2);
      if (!v.ok()) return Error(v.error());
      out.argument = Vector2{(*v)[0], (*v)[1]};
    } else if (key == "vector3") {
      auto v = Floats(value, "vector3", 3);
      if (!v.ok()) return Error(v.error());
      out.argument = Vector3{(*v)[0], (*v)[1], (*v)[2]};
    } else if (key == "component") {
      auto c = Named(value, "component", lookup);
      if (!c.ok()) return Error(c.error());
      out.argument = Ref<Component>(*c);
    } else {
      // Refusing unknown keys makes a misspelt argument an error instead of a call without
      // argument.
      return Error("call: unknown key `" + key + "`");
    }
  }
  return out;
}

}  // namespace engine
