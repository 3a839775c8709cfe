/*
 * Waits by adding up frame time, testing before adding, so a delay of 0 acts on the first
 * `Update`.
 */
#include "ui/behaviours/destroy_component.h"

#include "core/app/game_manager.h"
#include "engine/core/world.h"

namespace qylvane::behaviours {

void DestroyComponent::Update() {
  if (!component) {
    engine::Destroy(this);
    return;
  }
  if (_time >= destroyAfterSec) {
    engine::Destroy(component.Get());
    engine::Destroy(this);
    return;
  }
  _time += GameManager::DeltaTime();
}

}  // namespace qylvane::behaviours
