/*
 * Scales each turn by the frame's delta time, so the speed does not depend on frame rate.
 */
#include "online/account/auto_rotate.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace qylvane::account {

void AutoRotate::Update() {
  gameObject().transform().Rotate(speed * static_cast<float>(engine::Time::Current().deltaTime()));
}

}  // namespace qylvane::account
