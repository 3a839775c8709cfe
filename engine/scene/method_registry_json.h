// A stored call as content files write it: the target and the method by name, and at most one fixed
// argument under the key of its kind:
//   {"target": "card", "method": "Play"}
//   {"target": "counter", "method": "Send", "string": "call.show"}
//   {"target": "switch", "method": "NowIndex", "int": 2}
// with "float", "vector2" ([x, y]), "vector3" ([x, y, z]) and "component" (a name) as the other kinds.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/result.h"
#include "engine/scene/method_registry.h"
#include "engine/text/json_document.h"

namespace engine {

// The component a name in the file stands for; null for a name it does not know.
using ComponentLookup = std::function<Component*(std::string_view name)>;

// Fails, naming the key, on a shape other than the one above or a name the lookup does not know.
Result<PersistentCall> ReadPersistentCall(const JsonDocument& call, const ComponentLookup& lookup);

}  // namespace engine
