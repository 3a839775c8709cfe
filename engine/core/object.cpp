#include "engine/core/object.h"

namespace engine {

Object::Object() : life_(std::make_shared<Life>()) {}

// The memory goes, so a ref that outlived the world must read null even if nobody marked it.
Object::~Object() { life_->alive = false; }

}  // namespace engine
