/*
 * Fetches the runtime's one State, which setters change through the reference.
 */
#include "core/save/chosen_mods.h"

#include "engine/core/runtime.h"

namespace qylvane {

ChosenMods::State& ChosenMods::Current() { return engine::Runtime::Current().Get<State>(); }

}  // namespace qylvane
