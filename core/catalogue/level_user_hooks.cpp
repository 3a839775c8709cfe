/*
 * Hands out the hook set that the current runtime holds.
 */
#include "core/catalogue/level_user_hooks.h"

#include "engine/core/runtime.h"

namespace qylvane {

LevelUserHooks& LevelUserHooks::Current() { return engine::Runtime::Current().Get<LevelUserHooks>(); }

}  // namespace qylvane
