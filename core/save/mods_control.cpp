/*
 * Hands out this class's own State, held by the current runtime.
 */
#include "core/save/mods_control.h"

#include "engine/core/runtime.h"

namespace qylvane {

ModsControl::State& ModsControl::Current() { return engine::Runtime::Current().Get<State>(); }

}  // namespace qylvane
