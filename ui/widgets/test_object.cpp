/*
 * Removes the whole game object, not just this component, on waking.
 */
#include "ui/widgets/test_object.h"

#include "core/app/game_manager.h"
#include "engine/core/world.h"

namespace qylvane {

void TestObject::Awake() {
  // An instance that appears after this check goes unnoticed.
  if (GameManager::Instance() || destroyOnPlay) engine::Destroy(&gameObject());
}

}  // namespace qylvane
