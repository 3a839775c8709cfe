// The transform every GameObject carries as its first component. It holds nothing yet; the render and
// UI layers extend it (or install a subclass with GameObject::SetTransform<T>()).
#pragma once

#include "engine/core/component.h"

namespace engine {

class Transform : public Component {};

}  // namespace engine
