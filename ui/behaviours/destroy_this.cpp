/*
 * Destroys its whole object, not just this component, once the summed frame time reaches
 * `destroyAfterSec`.
 */
#include "ui/behaviours/destroy_this.h"

#include "core/app/game_manager.h"
#include "engine/core/world.h"

namespace qylvane::behaviours {

void DestroyThis::Update() {
  if (_time >= destroyAfterSec) {
    engine::Destroy(&gameObject());
    return;
  }
  _time += GameManager::DeltaTime();
}

}  // namespace qylvane::behaviours
