/*
 * Passes a change of the enabled flag to the world for syncing, unless the value is unchanged or
 * the component is destroyed.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!IsDestroyed()) World::Current().SyncComponent(*this);
}

}  // namespace engine
